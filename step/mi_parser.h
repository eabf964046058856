#pragma once
// A reader of gdb's machine interface (gdb/MI): one line of gdb's output
// becomes one record. The syntax is gdb's own ("GDB/MI Output Syntax"):
//
//   result-record  [token] "^" class ("," result)*
//   async-record   [token] ("*" | "+" | "=") class ("," result)*
//   stream-record  ("~" | "@" | "&") c-string
//   prompt         "(gdb)"
//   result         name "=" value
//   value          c-string | tuple | list
//   tuple          "{}" | "{" result ("," result)* "}"
//   list           "[]" | "[" value ("," value)* "]" | "[" result ("," result)* "]"
//
// C-strings carry C escapes (\n, \", \\, octal \303 for each byte of a
// UTF-8 character); they are decoded into text. Free of widgets.
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <utility>

namespace step::mi {

struct Value {
    enum class Kind { String, Tuple, List };
    Kind kind = Kind::String;
    QString string;
    // The members of a tuple, or the elements of a list. Tuples name every
    // member; lists of results name their elements (often all alike, as
    // in stack=[frame={...},frame={...}]), lists of values do not.
    QList<std::pair<QString, Value>> items;

    bool isString() const { return kind == Kind::String; }
    bool isTuple() const { return kind == Kind::Tuple; }
    bool isList() const { return kind == Kind::List; }

    // The first member called `name`, or null.
    const Value *find(QStringView name) const;
    // The text of member `name`, empty when there is no such string member.
    QString text(QStringView name) const;
    // The elements of a list (or the members of a tuple), without names.
    QList<const Value *> elements() const;
};

struct Record {
    enum class Type {
        Result,  // ^done, ^running, ^connected, ^error, ^exit
        Exec,    // *stopped, *running
        Status,  // +download
        Notify,  // =thread-group-started, =breakpoint-modified, ...
        Console, // ~"text" meant for the console
        Target,  // @"text" the program wrote (when it has no terminal of its own)
        Log,     // &"text" gdb's own messages
        Prompt,  // (gdb)
    };
    Type type = Type::Prompt;
    qint64 token = -1;  // the token the command was given, or -1
    QString recordClass; // "done", "stopped", ... (result and async records)
    Value results;       // a tuple of the record's results
    QString text;        // the decoded text of a stream record

    const Value *find(QStringView name) const { return results.find(name); }
    QString field(QStringView name) const { return results.text(name); }
};

// Parses one line (with or without its line end). Returns false, with
// `error` saying where and what, when the line is not MI output.
bool parseRecord(QByteArrayView line, Record *record, QString *error = nullptr);

// Writes `text` as an MI c-string (quoted, with escapes) for a command's
// argument.
QByteArray quote(const QString &text);

} // namespace step::mi

#pragma once
// Puts plain-words explanations under the compiler's messages and after
// an abnormal end of the program, from the rules in content/explanations.
// Free of widgets and of processes: it is fed the messages one line at a
// time, as the transcript shows them, and the run's status line.
#include "compiler.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace run {

struct Explanation {
    QString text;        // begins with "Explanation: "
    int listingLine = 0; // the line of the listing box it names, or 0
};

class Explainer
{
public:
    // `source` is the text that was compiled; it tells where a missing ';'
    // really is when the compiler names the line after it.
    Explainer(Compiler::Family family, const QString &source);

    // Call with each line of the compiler's messages (as shown, "While 5:12:3:
    // error: ..."), before showing it. An explanation belongs under the
    // message it explains and the lines quoting its code, so it is handed
    // out when the next message begins: show what this returns first.
    std::optional<Explanation> beforeMessage(const QString &message, int listingLine);
    // After the last message: the explanation still held, if any.
    std::optional<Explanation> afterMessages();

    // The explanation of a run's status line, when the program ended
    // abnormally; empty otherwise.
    static QString forStatus(const QString &status);

    // A line that begins a new message (not one quoting code or going on
    // with the message before it).
    static bool beginsMessage(const QString &line);

private:
    struct Held {
        Explanation explanation;
        const void *rule; // the rule that gave it
        QString key;      // as kept in m_given
    };
    // The line the mistake is on when the compiler names `line`, column
    // `column`, for a missing ';'; 0 when the column is inside the line's
    // code (then something other than a ';' is missing).
    int statementEnd(int line, int column) const;
    int codeLineBefore(int line) const;
    QString codeAt(int line) const;
    bool programFits(int check, const QString &name, int line) const;
    std::optional<Explanation> takeHeld();

    Compiler::Family m_family;
    QStringList m_code;        // the source's lines, comments blanked out, columns kept
    QList<bool> m_directive;   // per line: a preprocessor line
    QList<int> m_depth;        // per line: how many braces are open where it begins
    int m_openBraces = 0;      // '{' less '}' over the whole program
    QStringList m_includes;    // headers the program includes, as written
    QSet<QString> m_given;     // rule and line of every explanation given
    std::optional<Held> m_held;
    int m_errorLine = 0;       // line of the last error or warning (a note's line is its error's)
    QString m_errorName;       // the first name the last error or warning quotes
    QStringList m_notes;       // the notes of the last error or warning so far
};

} // namespace run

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
    int lineBefore(int line, int column) const;

    Compiler::Family m_family;
    QStringList m_source;
    QSet<QString> m_given; // rule and line of every explanation given
    std::optional<Explanation> m_held;
    int m_errorLine = 0; // line of the last error or warning (a note's line is its error's)
};

} // namespace run

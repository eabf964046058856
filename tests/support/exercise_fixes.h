#pragma once
// The spot-the-error exercises put right as a learner puts them right from
// their findings, for the tests of the exercises and of checking a fix.
#include "content/exercises.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace testing {

// One finding's correction, as a learner makes it from the finding's text:
// `text` (lines separated by \n) takes the place of line `line` (numbered
// as in the box), or goes in before or after it. `quote` is what the
// finding says that the correction follows.
struct Correction {
    enum Where { Replace, Before, After };
    int finding; // from 1
    const char *quote;
    int line;
    const char *text;
    Where where = Replace;
};

// Every finding's correction of exercise `exercise` (1 to 5); exercise 1's
// finding names its endless loop but corrects nothing.
inline std::vector<Correction> findingCorrections(int exercise)
{
    using C = Correction;
    switch (exercise) {
    case 2:
        return {{1, "missing 'void main()' at the beginning", 6, "void main()\n{", C::Before},
                {1, "opening and closing curly brackets", 20, "}", C::After}};
    case 3:
        return {{1, "closed with */", 4, "   using the equation A=w*h        */"},
                {2, "<iostream.h>", 6, "#include<iostream.h>"},
                {3, "missing a ';' at the end", 11, "endl;"},
                {4, "double quotes around 'Width='", 13, "\tcout << \"Width=\" << 5 << endl;"},
                {5, "closing double quote around 'Area='", 15, "\tcout << \"Area=\" << 5*5 << endl;"}};
    case 4:
        return {{1, "'int i, sum=0; int n=100'", 7, "\tint i, sum=0; int n=100;"},
                {2, "'for (i=1;i<=n;i++)'", 9, "\tfor (i=1;i<=n;i++)"}};
    case 5:
        return {{1, "'cout' should be 'cout <<'", 12, "\tcout << \"Enter n1\" << endl;"},
                {1, "'cin' should be 'cin >>'", 13, "\tcin >> n1;"},
                {1, "'cout' should be 'cout <<'", 15, "\tcout << \"Enter n2\" << endl;"},
                {1, "'cin' should be 'cin >>'", 16, "\tcin >> n2;"},
                {1, "'cout' should be 'cout <<'", 20, "\tcout << \"Sum is: \" << sum;"},
                {2, "'sum=n1+n2'", 18, "\tsum=n1+n2;"}};
    default:
        return {};
    }
}

// The fix a check holds the program to: every finding's correction, and
// for exercise 1, whose finding names the endless loop without saying how
// to end it, the outer loop ends once the right age is guessed.
inline std::vector<Correction> fixOf(int exercise)
{
    if (exercise == 1)
        return {{1, "infinite loop", 27, "\tn=0;", Correction::After}};
    return findingCorrections(exercise);
}

// The listing with the corrections made, line numbers as in the box
// before any of them.
inline QString corrected(const QString &listing, std::vector<Correction> corrections)
{
    QStringList lines = listing.split(QStringLiteral("\r\n"));
    std::stable_sort(corrections.begin(), corrections.end(),
                     [](const Correction &a, const Correction &b) { return a.line > b.line; });
    for (const Correction &c : corrections) {
        const QStringList text = QString::fromLatin1(c.text).split(u'\n');
        const qsizetype at = c.line - 1;
        if (c.where == Correction::Replace)
            lines.removeAt(at);
        const qsizetype to = c.where == Correction::After ? at + 1 : at;
        for (qsizetype k = text.size() - 1; k >= 0; --k)
            lines.insert(to, text[k]);
    }
    return lines.join(QStringLiteral("\r\n"));
}

// Exercise `exercise`'s listing with `corrections` made.
inline QString correctedListing(int exercise, const std::vector<Correction> &corrections)
{
    return corrected(QString::fromLatin1(exercises::exercisePages().at(std::size_t(exercise - 1)).listing),
                     corrections);
}

} // namespace testing

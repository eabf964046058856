#pragma once
// Compares what a program printed with what it should have printed, and
// names the first difference in plain words (the rules and their words
// are in content/checks.h). Free of widgets.
#include "content/checks.h"

#include <QString>
#include <QStringList>

namespace run {

struct OutputComparison {
    bool passed = true;
    // The difference found, counted or not; none when the outputs are
    // the same.
    bool hasDifference = false;
    checks::Rule rule = checks::Rule::NoOutput;
    QString text; // the rule's words, filled in
};

// `expected` and `got` as printed, line ends "\n".
OutputComparison compareOutput(const QString &expected, const QString &got);

// A rule's words with its blanks filled in.
QString ruleText(checks::Rule rule, const QStringList &args = {});

} // namespace run

#pragma once
// Running a command-line tool from a test and collecting what it printed.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace testing {

struct Run {
    int exitCode = -1; // -1 also when it did not start or crashed
    QString output;    // stdout and stderr together, or why it did not start
};

// Runs `program` with an argument list (no shell) and waits for it to end.
Run run(const QString &program, const QStringList &args,
        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());

} // namespace testing

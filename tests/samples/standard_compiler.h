#pragma once
// Compiles a program as today's compilers take it with no help at all:
// C++20, every extension an error, and the common warnings on. Used on
// the standard forms that "Copy as Standard C++" hands out.
#include <QByteArray>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstddef>
#include <functional>
#include <vector>

class StandardCompiler
{
public:
    struct Result {
        bool ok = false;
        QString output; // the compiler's messages
        QString binary; // the executable, when ok
    };

    // `cxx` is the compiler to run (g++ or clang++, a full path).
    explicit StandardCompiler(const QString &cxx) : m_cxx(cxx) {}
    const QString &compiler() const { return m_cxx; }
    bool isValid() const { return m_dir.isValid() && !m_cxx.isEmpty(); }

    // Writes `source` to <name>.cpp in the scratch folder; the path of the
    // executable to build from it, or empty if the file could not be written.
    QString writeSource(const QByteArray &source, const QString &name)
    {
        const QString base = m_dir.filePath(name);
        QFile src(base + QStringLiteral(".cpp"));
        if (!src.open(QIODevice::WriteOnly) || src.write(source) != source.size())
            return {};
        return base;
    }

    // The compiler's arguments that build <base>.cpp into <base>.
    static QStringList arguments(const QString &base)
    {
        return {QStringLiteral("-std=c++20"), QStringLiteral("-pedantic-errors"), QStringLiteral("-Wall"),
                QStringLiteral("-Wextra"), QStringLiteral("-fno-diagnostics-color"), base + QStringLiteral(".cpp"),
                QStringLiteral("-o"), base};
    }

    Result compile(const QByteArray &source, const QString &name)
    {
        Result r;
        const QString base = writeSource(source, name);
        if (base.isEmpty())
            return r;
        QProcess cc;
        cc.setProcessChannelMode(QProcess::MergedChannels);
        cc.start(m_cxx, arguments(base));
        cc.waitForFinished(120000);
        r.output = QString::fromLocal8Bit(cc.readAll());
        r.ok = cc.exitStatus() == QProcess::NormalExit && cc.exitCode() == 0;
        if (r.ok)
            r.binary = base;
        return r;
    }

private:
    QString m_cxx;
    QTemporaryDir m_dir;
};

namespace samples {

// The compiler `name` ("g++", "clang++") on the search path, or empty.
inline QString findCompiler(const char *name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }

// The warnings in a compiler's messages, by the option that names them
// (e.g. "-Wunused-value"), one entry per warning, in order.
inline QStringList warningOptions(const QString &output)
{
    static const QRegularExpression warning(QStringLiteral("warning: .*\\[(-W[A-Za-z0-9-]+)[^\\]]*\\]$"),
                                            QRegularExpression::MultilineOption);
    QStringList out;
    for (auto it = warning.globalMatch(output); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

// One compiler run of a batch.
struct CompileJob {
    QString program;
    QStringList arguments;
    bool ok = false;
    QString output; // the compiler's messages
};

// Runs every job, at most `parallel` at a time, and waits for all of them.
inline void runAll(std::vector<CompileJob> &jobs, int parallel)
{
    QEventLoop loop;
    std::size_t next = 0, finished = 0;
    std::function<void()> startNext = [&] {
        CompileJob *job = &jobs[next++];
        auto *cc = new QProcess(&loop);
        cc->setProcessChannelMode(QProcess::MergedChannels);
        auto done = [&, job, cc](bool ok) {
            job->output = QString::fromLocal8Bit(cc->readAll());
            job->ok = ok;
            cc->deleteLater();
            if (++finished == jobs.size())
                loop.quit();
            else if (next < jobs.size())
                startNext();
        };
        QObject::connect(cc, &QProcess::finished, &loop, [done](int code, QProcess::ExitStatus status) {
            done(status == QProcess::NormalExit && code == 0);
        });
        QObject::connect(cc, &QProcess::errorOccurred, &loop, [done](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                done(false);
        });
        cc->start(job->program, job->arguments);
    };
    for (int i = 0; i < parallel && next < jobs.size(); ++i)
        startNext();
    if (finished < jobs.size())
        loop.exec();
}

} // namespace samples

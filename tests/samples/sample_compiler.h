#pragma once
// Compiles a listing for the sample and exercise checks, in one of two
// forms:
// - as shown: through run::BuildRecipe, the one recipe Tavrin's Run uses,
//   with its compatibility layer for old ".h" headers and `void main()`
//   (nothing is precompiled here: the checks use no cache folder);
// - standard: as today's compilers take a program with no help at all,
//   C++20, every extension an error and the common warnings on. Used on
//   the standard forms that "Copy as Standard C++" hands out.
#include "run/build_recipe.h"
#include "run/compiler.h"

#include <QByteArray>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstddef>
#include <functional>
#include <vector>

class SampleCompiler
{
public:
    enum class Form { AsShown, Standard };

    struct Result {
        bool ok = false;
        QString output; // the compiler's messages
        QString binary; // the executable, when ok
    };

    // `cxx` is the compiler to run (g++ or clang++, a full path).
    SampleCompiler(const QString &cxx, Form form)
        : m_cxx(cxx)
        , m_form(form)
        , m_compiler{cxx, QFileInfo(cxx).fileName(),
                     QFileInfo(cxx).fileName().contains(QLatin1String("clang")) ? run::Compiler::Family::Clang
                                                                                : run::Compiler::Family::Gnu}
    {
    }
    const QString &compiler() const { return m_cxx; }

    // False when there is no compiler or no scratch folder.
    bool prepare() const { return m_dir.isValid() && !m_cxx.isEmpty(); }

    // Writes `source` to <name>.cpp in the scratch folder; the path of the
    // executable to build from it, or empty if the file could not be written.
    QString writeSource(const QByteArray &source, const QString &name)
    {
        const QString base = m_dir.filePath(name);
        QFile src(base + QStringLiteral(".cpp"));
        if (!src.open(QIODevice::WriteOnly) || src.write(source) != source.size())
            return {};
        const QString file = base + QStringLiteral(".cpp");
        if (m_form == Form::Standard) {
            m_arguments.insert(base, {QStringLiteral("-std=c++20"), QStringLiteral("-pedantic-errors"),
                                      QStringLiteral("-Wall"), QStringLiteral("-Wextra"),
                                      QStringLiteral("-fno-diagnostics-color"), file, QStringLiteral("-o"), base});
        } else {
            const run::BuildRecipe recipe(m_compiler, QString::fromUtf8(source), m_dir.path(), QString());
            m_arguments.insert(base, recipe.compileArguments(file, base));
        }
        return base;
    }

    // The compiler's arguments that build <base>.cpp (written by
    // writeSource()) into <base>.
    QStringList arguments(const QString &base) const { return m_arguments.value(base); }

    // Writes `source` to <name>.cpp in the scratch folder, compiles and links it.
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
    Form m_form;
    run::Compiler m_compiler;
    QTemporaryDir m_dir;
    QHash<QString, QStringList> m_arguments;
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

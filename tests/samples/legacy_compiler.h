#pragma once
// Compiles a listing as Tavrin's Run does: through run::BuildRecipe, the
// one recipe the program uses, with its compatibility layer for old ".h"
// headers and `void main()`. Shared by the sample and the exercise checks
// so both build exactly what a learner's Run builds. Nothing is
// precompiled here: the checks use no cache folder.
#include "run/build_recipe.h"
#include "run/compiler.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class LegacyCompiler
{
public:
    struct Result {
        bool ok = false;
        QString output; // the compiler's messages
        QString binary; // the executable, when ok
    };

    // `cxx` is the compiler to run (g++ or clang++, a full path).
    explicit LegacyCompiler(const QString &cxx)
        : m_cxx(cxx)
        , m_compiler{cxx, QFileInfo(cxx).fileName(),
                     QFileInfo(cxx).fileName().contains(QLatin1String("clang")) ? run::Compiler::Family::Clang
                                                                                : run::Compiler::Family::Gnu}
    {
    }
    const QString &compiler() const { return m_cxx; }

    // False when there is no compiler or no scratch folder.
    bool prepare() { return m_dir.isValid() && !m_cxx.isEmpty(); }

    // Writes `source` to <name>.cpp in the scratch folder; the path of the
    // executable to build from it, or empty if the file could not be written.
    QString writeSource(const QByteArray &source, const QString &name)
    {
        const QString base = m_dir.filePath(name);
        QFile src(base + QStringLiteral(".cpp"));
        if (!src.open(QIODevice::WriteOnly) || src.write(source) != source.size())
            return {};
        const run::BuildRecipe recipe(m_compiler, QString::fromUtf8(source), m_dir.path(), QString());
        m_arguments.insert(base, recipe.compileArguments(base + QStringLiteral(".cpp"), base));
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
    run::Compiler m_compiler;
    QTemporaryDir m_dir;
    QHash<QString, QStringList> m_arguments;
};

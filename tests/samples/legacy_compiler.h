#pragma once
// Compiles a listing the way a learner's older compiler would have taken
// it: old ".h" headers and `void main()` through the legacy shim, then
// linked with the shim's real entry point. Shared by the sample and the
// exercise checks so both use exactly the same recipe.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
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
    explicit LegacyCompiler(const QString &cxx) : m_cxx(cxx) {}
    const QString &compiler() const { return m_cxx; }

    // Builds the shim's entry point once; false if that fails.
    bool prepare()
    {
        if (!m_dir.isValid() || m_cxx.isEmpty())
            return false;
        m_entryObject = m_dir.filePath(QStringLiteral("legacy_entry.o"));
        QProcess cc;
        cc.start(m_cxx, {QStringLiteral("-c"), QStringLiteral(SAMPLE_SHIM_DIR "/legacy_entry.cpp"),
                         QStringLiteral("-o"), m_entryObject});
        return cc.waitForFinished(60000) && cc.exitStatus() == QProcess::NormalExit && cc.exitCode() == 0;
    }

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
    QStringList arguments(const QString &base) const
    {
        return {QStringLiteral("-std=c++17"), QStringLiteral("-Wall"), QStringLiteral("-fno-diagnostics-color"),
                QStringLiteral("-I"), QStringLiteral(SAMPLE_SHIM_DIR), QStringLiteral("-include"),
                QStringLiteral(SAMPLE_SHIM_DIR "/legacy_main.h"), base + QStringLiteral(".cpp"), m_entryObject,
                QStringLiteral("-o"), base};
    }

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
    QTemporaryDir m_dir;
    QString m_entryObject;
};

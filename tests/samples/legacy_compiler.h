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

    // Builds the shim's entry point once; false if that fails.
    bool prepare()
    {
        if (!m_dir.isValid())
            return false;
        m_entryObject = m_dir.filePath(QStringLiteral("legacy_entry.o"));
        QProcess cc;
        cc.start(QStringLiteral(SAMPLE_CXX), {QStringLiteral("-c"), QStringLiteral(SAMPLE_SHIM_DIR "/legacy_entry.cpp"),
                                              QStringLiteral("-o"), m_entryObject});
        return cc.waitForFinished(60000) && cc.exitStatus() == QProcess::NormalExit && cc.exitCode() == 0;
    }

    // Writes `source` to <name>.cpp in the scratch folder, compiles and links it.
    Result compile(const QByteArray &source, const QString &name)
    {
        Result r;
        const QString base = m_dir.filePath(name);
        QFile src(base + QStringLiteral(".cpp"));
        if (!src.open(QIODevice::WriteOnly) || src.write(source) != source.size())
            return r;
        src.close();
        QProcess cc;
        cc.setProcessChannelMode(QProcess::MergedChannels);
        cc.start(QStringLiteral(SAMPLE_CXX),
                 {QStringLiteral("-std=c++17"), QStringLiteral("-Wall"), QStringLiteral("-fno-diagnostics-color"),
                  QStringLiteral("-I"), QStringLiteral(SAMPLE_SHIM_DIR), QStringLiteral("-include"),
                  QStringLiteral(SAMPLE_SHIM_DIR "/legacy_main.h"), src.fileName(), m_entryObject,
                  QStringLiteral("-o"), base});
        cc.waitForFinished(120000);
        r.output = QString::fromLocal8Bit(cc.readAll());
        r.ok = cc.exitStatus() == QProcess::NormalExit && cc.exitCode() == 0;
        if (r.ok)
            r.binary = base;
        return r;
    }

private:
    QTemporaryDir m_dir;
    QString m_entryObject;
};

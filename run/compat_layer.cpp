/*
 * Copies the compatibility headers, kept as Qt resources under ":/compat/", into a folder on disk,
 * and names that folder after a digest of those headers, so each distinct set of headers gets its
 * own folder.
 */
#include "compat_layer.h"

#include "cache_folder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStringList>

namespace run {

namespace {

const QStringList &layerFiles()
{
    static const QStringList files = {QStringLiteral("iostream.h"), QStringLiteral("fstream.h"),
                                      QStringLiteral("void_main.h")};
    return files;
}

QByteArray layerFile(const QString &name)
{
    QFile f(QStringLiteral(":/compat/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A short digest of the layer's content.
const QString &layerDigest()
{
    // Computed once per process: SHA-1 over each name followed by its content, cut to 12 hex
    // digits, so any change to a name or a byte gives another folder name.
    static const QString digest = [] {
        QCryptographicHash h(QCryptographicHash::Sha1);
        for (const QString &name : layerFiles()) {
            h.addData(name.toUtf8());
            h.addData(layerFile(name));
        }
        return QString::fromLatin1(h.result().toHex().left(12));
    }();
    return digest;
}

} // namespace

QString compatLayerFolderName()
{
    return QStringLiteral("compat-") + layerDigest();
}

bool writeCompatLayer(const QString &folder)
{
    if (!QDir().mkpath(folder))
        return false;
    for (const QString &name : layerFiles()) {
        const QByteArray content = layerFile(name);
        // An empty or missing resource counts as a failure, like a failed write; files already
        // written before it are left in place.
        if (content.isEmpty() || !writeIfChanged(QDir(folder).filePath(name), content))
            return false;
    }
    return true;
}

} // namespace run

/*
 * Finds or makes the owner-only cache folder for builds, and writes files into it only when their
 * content differs from what is already there.
 */
#include "cache_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace run {

bool writeIfChanged(const QString &path, const QByteArray &content)
{
    QFile existing(path);
    // A file that already holds exactly these bytes is left untouched, so its times stay as they
    // were; a missing or unreadable file falls through to the atomic write.
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content)
        return true;
    existing.close();
    QSaveFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(content) == content.size() && out.commit();
}

QString buildCacheFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (base.isEmpty())
        return {};
    const QString folder = QDir(base).filePath(QStringLiteral("run"));
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(folder);
    // Making the folder with mode 0700 leaves it owner-only from the start; if it existed already,
    // the checks below decide whether it may be used.
    if (!QDir().mkpath(base) || (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST))
        return {};
    // The compiler reads what is in it: only a real folder of the user's
    // own that nobody else may write to.
    struct stat st;
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()
        || (st.st_mode & (S_IWGRP | S_IWOTH)) || ::access(path.constData(), W_OK | X_OK) != 0)
        return {};
#else
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isWritable())
        return {};
#endif
    return folder;
}

} // namespace run

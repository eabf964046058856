#pragma once
// The user's cache folder for builds: precompiled headers, the written-out
// compatibility layer and the compiled Python of Step Through's debugger
// helpers.
#include <QByteArray>
#include <QString>

namespace run {

// The folder below QStandardPaths::CacheLocation, made owner-only; empty
// when it cannot be made, or when it is not the user's own or others may
// write to it (then nothing is precompiled: another user could slip a
// header in).
QString buildCacheFolder();

// Writes `content` to `path` (atomically) unless the file already holds
// exactly that.
bool writeIfChanged(const QString &path, const QByteArray &content);

} // namespace run

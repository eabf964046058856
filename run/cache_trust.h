#pragma once
// What Tavrin wrote into the cache folder to load or execute later
// (precompiled headers, the debugger's compiled Python), and whether a file
// there is still what it wrote. A file is used only while it is: anything
// else in its place, whatever its size and times say, is discarded and
// built again in the background.
//
// For each file Tavrin remembers its identity (device, inode, size, time
// of its last change and of its content's) and a hash of its content, in
// memory and in a small manifest in the cache folder (owner-only, written
// atomically). A file replaced or rewritten gets another identity, which
// one stat tells before every use. The hash is taken off the GUI thread
// when Tavrin writes the file; a file recorded by an earlier run of Tavrin
// is used only once its hash has been checked again in this one.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace run {

enum class CacheTrust {
    Trusted,   // the file as Tavrin wrote it, checked in this run of Tavrin
    Unchecked, // as recorded by an earlier run of Tavrin: check its content first
    Untrusted, // missing, or not what Tavrin wrote
};

// One stat and a look-up; GUI thread only, as the functions below.
CacheTrust cacheFileTrust(const QString &cacheFolder, const QString &path);

// Records `paths` (just written by Tavrin into `cacheFolder`): their
// identity, and their content's hash taken off the GUI thread. Until
// then they are Untrusted. `done` runs on the GUI thread unless `context`
// is gone by then, with true when every file was recorded (a file changed
// while it was read is not).
void recordCacheFiles(const QString &cacheFolder, const QStringList &paths, QObject *context,
                      std::function<void(bool)> done);

// Checks the content of files that are Unchecked, off the GUI thread:
// those that match become Trusted, the others are discarded. `done` as
// above, with true when all matched.
void checkCacheFiles(const QString &cacheFolder, const QStringList &paths, QObject *context,
                     std::function<void(bool)> done);

// Forgets `path` and removes it (a folder in its place too, without
// following links).
void discardCacheFile(const QString &cacheFolder, const QString &path);

// The content hash as recorded (BLAKE2b-256, in hex); empty when
// unreadable. Thread-safe.
QByteArray cacheFileHash(const QString &path);

} // namespace run

#include "cache_trust.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>

#include <memory>
#include <optional>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace run {

namespace {

// The manifest's name in the cache folder.
constexpr auto kManifest = "trusted-files";

// What the file system tells of a file: another file put in its place, or
// the file rewritten, has another identity, whatever its size and
// modification time say (the time of the last change of its inode cannot
// be set back).
struct Identity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modified = 0; // ns
    qint64 changed = 0;  // ns
    bool operator==(const Identity &) const = default;
};

// A regular file of the user's own that nobody else may write; none else
// has an identity worth trusting.
std::optional<Identity> identityOf(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()
        || (st.st_mode & (S_IWGRP | S_IWOTH)))
        return std::nullopt;
    return Identity{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
                    qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                    qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
#else
    const QFileInfo info(path);
    if (!info.isFile() || info.isSymLink())
        return std::nullopt;
    return Identity{0, 0, info.size(), info.lastModified().toMSecsSinceEpoch() * 1000000,
                    info.metadataChangeTime().toMSecsSinceEpoch() * 1000000};
#endif
}

struct Record {
    Identity identity;
    QByteArray hash;       // hex
    bool checked = false;  // hash taken or checked in this run of Tavrin
};

// The records of one cache folder, by path relative to it.
struct Ledger {
    QString folder;
    QHash<QString, Record> records;

    QString relative(const QString &path) const { return QDir(folder).relativeFilePath(path); }

    void load()
    {
        QFile f(QDir(folder).filePath(QLatin1String(kManifest)));
        if (!identityOf(f.fileName()) || !f.open(QIODevice::ReadOnly))
            return;
        // One line a file: hash, device, inode, size, times, path.
        while (!f.atEnd()) {
            const QByteArray line = f.readLine(64 * 1024).trimmed();
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() != 7 || parts[0].size() != 64)
                continue;
            bool ok[5];
            Record r;
            r.hash = parts[0];
            r.identity = {parts[1].toULongLong(&ok[0]), parts[2].toULongLong(&ok[1]), parts[3].toLongLong(&ok[2]),
                          parts[4].toLongLong(&ok[3]), parts[5].toLongLong(&ok[4])};
            const QString name = QString::fromUtf8(QByteArray::fromHex(parts[6]));
            if (ok[0] && ok[1] && ok[2] && ok[3] && ok[4] && !name.isEmpty() && !name.startsWith(QLatin1String("..")))
                records.insert(name, r);
        }
    }

    void save()
    {
        QByteArray out;
        for (auto it = records.cbegin(); it != records.cend(); ++it) {
            const Identity &id = it->identity;
            out += it->hash + ' ' + QByteArray::number(id.device) + ' ' + QByteArray::number(id.inode) + ' '
                   + QByteArray::number(id.size) + ' ' + QByteArray::number(id.modified) + ' '
                   + QByteArray::number(id.changed) + ' ' + it.key().toUtf8().toHex() + '\n';
        }
        QSaveFile f(QDir(folder).filePath(QLatin1String(kManifest)));
        if (f.open(QIODevice::WriteOnly)) {
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            if (f.write(out) == out.size())
                f.commit();
        }
    }

    // Drops the records of files that are gone (pruned entries).
    void prune()
    {
        for (auto it = records.begin(); it != records.end();) {
            if (!QFileInfo::exists(QDir(folder).filePath(it.key())))
                it = records.erase(it);
            else
                ++it;
        }
    }
};

Ledger &ledger(const QString &cacheFolder)
{
    static QHash<QString, std::shared_ptr<Ledger>> ledgers;
    std::shared_ptr<Ledger> &l = ledgers[QDir::cleanPath(cacheFolder)];
    if (!l) {
        l = std::make_shared<Ledger>();
        l->folder = QDir::cleanPath(cacheFolder);
        l->load();
    }
    return *l;
}

// What a thread of its own found out about a file.
struct Reading {
    QString path;
    std::optional<Identity> before, after;
    QByteArray hash;
};

// Reads `paths` on a thread of Qt's global pool (which the application
// waits for when it ends) and hands the readings to `consume` on the GUI
// thread, unless `context` is gone by then.
void readInBackground(const QStringList &paths, QObject *context,
                      std::function<void(const std::vector<Reading> &)> consume)
{
    auto readings = std::make_shared<std::vector<Reading>>();
    auto promise = std::make_shared<QPromise<void>>();
    auto *watcher = new QFutureWatcher<void>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, readings, consume = std::move(consume)] {
                         watcher->deleteLater();
                         consume(*readings);
                     });
    watcher->setFuture(promise->future());
    promise->start();
    QThreadPool::globalInstance()->start([paths, readings, promise] {
#ifdef Q_OS_LINUX
        // At low priority, as the background precompile: the learner's
        // program comes first. (A thread's own niceness on Linux.)
        const int niceness = ::getpriority(PRIO_PROCESS, 0);
        ::setpriority(PRIO_PROCESS, 0, 10);
#endif
        for (const QString &path : paths) {
            Reading r{path, identityOf(path), std::nullopt, {}};
            if (r.before)
                r.hash = cacheFileHash(path);
            r.after = identityOf(path);
            readings->push_back(r);
        }
#ifdef Q_OS_LINUX
        // Where the system lets it (raising a priority again may need a
        // privilege); a pool thread left at low priority harms nothing.
        ::setpriority(PRIO_PROCESS, 0, niceness);
#endif
        promise->finish();
    });
}

} // namespace

QByteArray cacheFileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // BLAKE2b: a sound hash that Qt computes about 2.5 times as fast as
    // SHA-256 (a g++ header of 23 MB: 0.5 s against 1.4 s on a busy machine).
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    return hash.addData(&f) ? hash.result().toHex() : QByteArray();
}

CacheTrust cacheFileTrust(const QString &cacheFolder, const QString &path)
{
    if (cacheFolder.isEmpty())
        return CacheTrust::Untrusted;
    const Ledger &l = ledger(cacheFolder);
    const auto record = l.records.constFind(l.relative(path));
    if (record == l.records.cend())
        return CacheTrust::Untrusted;
    const std::optional<Identity> now = identityOf(path);
    if (!now || !(*now == record->identity))
        return CacheTrust::Untrusted;
    return record->checked ? CacheTrust::Trusted : CacheTrust::Unchecked;
}

void recordCacheFiles(const QString &cacheFolder, const QStringList &paths, QObject *context,
                      std::function<void(bool)> done)
{
    {
        Ledger &l = ledger(cacheFolder);
        for (const QString &path : paths)
            l.records.remove(l.relative(path));
    }
    readInBackground(paths, context, [cacheFolder, done = std::move(done)](const std::vector<Reading> &readings) {
        Ledger &l = ledger(cacheFolder);
        bool all = true;
        for (const Reading &r : readings) {
            if (r.before && r.after && *r.before == *r.after && !r.hash.isEmpty())
                l.records.insert(l.relative(r.path), {*r.after, r.hash, true});
            else
                all = false;
        }
        l.prune();
        l.save();
        if (done)
            done(all);
    });
}

void checkCacheFiles(const QString &cacheFolder, const QStringList &paths, QObject *context,
                     std::function<void(bool)> done)
{
    readInBackground(paths, context, [cacheFolder, done = std::move(done)](const std::vector<Reading> &readings) {
        Ledger &l = ledger(cacheFolder);
        bool all = true;
        for (const Reading &r : readings) {
            const auto record = l.records.find(l.relative(r.path));
            const bool match = record != l.records.end() && r.before && r.after && *r.before == *r.after
                               && *r.after == record->identity && r.hash == record->hash;
            if (match) {
                record->checked = true;
            } else {
                all = false;
                discardCacheFile(cacheFolder, r.path);
            }
        }
        if (done)
            done(all);
    });
}

void discardCacheFile(const QString &cacheFolder, const QString &path)
{
    if (!cacheFolder.isEmpty()) {
        Ledger &l = ledger(cacheFolder);
        if (l.records.remove(l.relative(path)) > 0)
            l.save();
    }
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

} // namespace run

#include "scratch_folder.h"

#include "sandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThreadPool>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>
#else
#include <QTemporaryDir>
#endif

namespace run {

namespace {

// Removals and sweeps run here, one at a time, never on the GUI thread.
QThreadPool &removals()
{
    // Never destroyed: a removal may still be handed in while statics go.
    static QThreadPool *const pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(2000);
        // Nothing is left behind when Tavrin quits: waited for when the
        // application object goes, and again when the program ends.
        if (QCoreApplication::instance())
            qAddPostRoutine(waitForScratchRemovals);
        return p;
    }();
    static const struct AtExit {
        ~AtExit() { pool->waitForDone(); }
    } atExit;
    Q_UNUSED(atExit);
    return *pool;
}

#ifdef Q_OS_UNIX

QString ownFolderName()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Tavrin") : name;
}

constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Calls `visit` with each entry of the folder `folder` names, "." and ".."
// aside, until it returns false. The listing has a handle of its own, so
// its position is its own and `folder` stays open.
template <typename Visit>
void forEachEntry(int folder, Visit visit)
{
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!dir) {
        if (listing >= 0)
            ::close(listing);
        return;
    }
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        if (!visit(*entry))
            break;
    }
    ::closedir(dir);
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// When process `pid` started, in clock ticks since boot (field 22 of
// /proc/<pid>/stat); 0 where that cannot be read.
quint64 startTimeOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // The command name in brackets may hold spaces and brackets itself.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return 0;
    const QList<QByteArray> fields = line.mid(close + 1).simplified().split(' ');
    // fields[0] is field 3 (the state), so field 22 is fields[19].
    return fields.size() > 19 ? fields.at(19).toULongLong() : 0;
}

quint64 ownStartTime()
{
    static const quint64 start = startTimeOf(::getpid());
    return start;
}

// True when the Tavrin that made a folder named with `pid` and `start` is
// gone: no such process, or one that started at another time (the number
// was reused).
bool ownerGone(qint64 pid, quint64 start)
{
    if (pid <= 0)
        return false;
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return true;
    if (start == 0)
        return false; // alive, as far as can be told
    const quint64 now = startTimeOf(pid);
    return now != 0 && now != start;
}

// Opens the sub-folder `name` of `parent`, which fstatat() showed as
// `seen`, for reading, never through a link, and only if it is that very
// folder. A sub-folder the program made unreadable or read-only gets its
// owner's permissions back through its own descriptor, never by name.
int openSubFolder(int parent, const char *name, const struct stat &seen)
{
    int fd = ::openat(parent, name, kDirFlags);
#ifdef O_PATH
    if (fd < 0 && errno == EACCES) {
        // No read permission: a handle that needs none, checked to be the
        // folder seen, and chmod() through its /proc entry, which is that
        // handle's own folder (fchmod() does not take such a handle).
        const int handle = ::openat(parent, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat st;
        if (handle >= 0 && ::fstat(handle, &st) == 0 && S_ISDIR(st.st_mode) && sameFile(st, seen)
            && st.st_uid == ::geteuid()) {
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(handle);
            ::chmod(self.constData(), (st.st_mode & 07777) | S_IRWXU);
        }
        if (handle >= 0)
            ::close(handle);
        fd = ::openat(parent, name, kDirFlags);
    }
#endif
    if (fd < 0)
        return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || !sameFile(st, seen)) {
        ::close(fd);
        return -1;
    }
    if ((st.st_mode & S_IRWXU) != S_IRWXU && st.st_uid == ::geteuid())
        ::fchmod(fd, (st.st_mode & 07777) | S_IRWXU);
    return fd;
}

// Removes everything inside the folder open as `top` (taken over and
// closed) that can be removed. It walks down by opening each sub-folder
// relative to its parent and back up through "..", checked against the
// folder it came from, so it holds one descriptor at any depth and stops
// rather than leave the tree when something is moved meanwhile. Links are
// removed, never followed; nothing on another file system is entered.
void emptyFolder(int top)
{
    struct Level {
        struct stat id;
        std::string name;           // in the parent
        std::set<std::string> kept; // entries that could not be removed
    };
    std::vector<Level> path(1);
    if (::fstat(top, &path[0].id) != 0) {
        ::close(top);
        return;
    }
    if ((path[0].id.st_mode & S_IRWXU) != S_IRWXU)
        ::fchmod(top, (path[0].id.st_mode & 07777) | S_IRWXU);
    const dev_t device = path[0].id.st_dev;
    int here = top;
    for (;;) {
        Level &level = path.back();
        std::string sub;
        struct stat subId {};
        forEachEntry(here, [&](const dirent &entry) {
            const std::string name = entry.d_name;
            if (level.kept.count(name))
                return true;
            if (::unlinkat(here, name.c_str(), 0) == 0 || errno == ENOENT)
                return true;
            struct stat st;
            if (::fstatat(here, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)
                && st.st_dev == device) {
                sub = name;
                subId = st;
                return false;
            }
            level.kept.insert(name);
            return true;
        });

        if (!sub.empty()) {
            const int down = openSubFolder(here, sub.c_str(), subId);
            if (down < 0) {
                level.kept.insert(sub);
                continue;
            }
            ::close(here);
            here = down;
            path.push_back(Level{subId, sub, {}});
            continue;
        }
        if (path.size() == 1)
            break;

        // This folder is as empty as it gets: back up, and remove it if
        // the parent still holds it under its name.
        const Level done = std::move(path.back());
        path.pop_back();
        const int up = ::openat(here, "..", kDirFlags);
        ::close(here);
        here = up;
        struct stat upId;
        if (up < 0 || ::fstat(up, &upId) != 0 || !sameFile(upId, path.back().id))
            break; // moved away meanwhile: stop here rather than go astray
        struct stat now;
        if (::fstatat(here, done.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(now, done.id)
            || ::unlinkat(here, done.name.c_str(), AT_REMOVEDIR) != 0)
            path.back().kept.insert(done.name);
    }
    if (here >= 0)
        ::close(here);
}

// Empties the folder open as `folder` and removes its entry `name` from
// `parent`, if that entry is still the folder (`id`). Takes both handles.
void removeFolder(int parent, int folder, const std::string &name, const struct stat &id)
{
    struct stat now;
    bool removed = false;
    // A process of the run that is being ended may still write a last file
    // while the folder is emptied: it is emptied again a few times.
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (attempt > 0)
            ::usleep(25000);
        emptyFolder(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
        if (::fstatat(parent, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(now, id))
            break;
        removed = ::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0;
        if (removed || errno != ENOTEMPTY)
            break;
    }
    ::close(folder);
    if (!removed && ::fstatat(parent, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0) {
        if (sameFile(now, id)) {
            // (It could not be emptied.)
        } else if (S_ISLNK(now.st_mode) && now.st_uid == ::geteuid()) {
            // A link the program left in its place: the link goes, what
            // it points to stays.
            ::unlinkat(parent, name.c_str(), 0);
        }
    }
    if (!removed) {
        // Renamed within its parent: found by what it is, not by name.
        forEachEntry(parent, [&](const dirent &entry) {
            if (entry.d_ino != id.st_ino)
                return true;
            if (::fstatat(parent, entry.d_name, &now, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(now, id)) {
                ::unlinkat(parent, entry.d_name, AT_REMOVEDIR);
                return false;
            }
            return true;
        });
    }
    ::close(parent);
}

std::string errorText(int error)
{
    return std::strerror(error);
}

#endif // Q_OS_UNIX

} // namespace

class ScratchFolder::Private
{
public:
    QString path;
#ifdef Q_OS_UNIX
    int parent = -1;
    int folder = -1;
    std::string name;
    struct stat id {};
#else
    std::unique_ptr<QTemporaryDir> dir;
#endif
};

ScratchFolder::ScratchFolder()
    : d(std::make_unique<Private>())
{
}

QStringList scratchBases()
{
    QStringList bases{QDir::tempPath()};
#ifdef Q_OS_UNIX
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime))
        bases << QDir(runtime).filePath(ownFolderName());
#endif
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (!cache.isEmpty())
        bases << QDir(cache).filePath(QStringLiteral("scratch"));
    return bases;
}

std::unique_ptr<ScratchFolder> ScratchFolder::create(QString *problem)
{
    return createIn(scratchBases(), problem);
}

std::unique_ptr<ScratchFolder> ScratchFolder::createIn(const QStringList &bases, QString *problem)
{
    removals(); // the first use arranges the wait at exit
    QStringList reasons;
#ifdef Q_OS_UNIX
    for (qsizetype i = 0; i < bases.size(); ++i) {
        const QString &base = bases.at(i);
        if (base.isEmpty())
            continue;
        const bool own = i > 0;
        if (own) {
            QDir().mkpath(QFileInfo(base).absolutePath());
            if (::mkdir(QFile::encodeName(base).constData(), 0700) != 0 && errno != EEXIST) {
                reasons << QStringLiteral("%1 could not be made (%2)")
                               .arg(base, QString::fromLocal8Bit(errorText(errno)));
                continue;
            }
        }
        // The base itself may be reached through links (a TMPDIR the user
        // chose); the scratch folder below it never is.
        char *real = ::realpath(QFile::encodeName(base).constData(), nullptr);
        const int parent = real ? ::open(real, kDirFlags) : -1;
        const int openError = errno;
        std::free(real);
        if (parent < 0) {
            reasons << QStringLiteral("%1 cannot be used (%2)").arg(base, QString::fromLocal8Bit(errorText(openError)));
            continue;
        }
        struct stat st;
        struct statvfs fs;
        if (::fstat(parent, &st) != 0 || (own && (st.st_uid != ::geteuid() || (st.st_mode & 022)))) {
            reasons << QStringLiteral("%1 is not private to this user").arg(base);
            ::close(parent);
            continue;
        }
        if (::fstatvfs(parent, &fs) == 0 && (fs.f_flag & ST_NOEXEC)) {
            reasons << QStringLiteral("%1 does not allow running programs").arg(base);
            ::close(parent);
            continue;
        }

        static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        const std::string stem = "tavrin-run-" + std::to_string(::getpid()) + '-' + std::to_string(ownStartTime()) + '-';
        std::string name;
        int error = EEXIST;
        for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
            name = stem;
            for (int k = 0; k < 6; ++k)
                name += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
            error = ::mkdirat(parent, name.c_str(), 0700) == 0 ? 0 : errno;
        }
        const int folder = error == 0 ? ::openat(parent, name.c_str(), kDirFlags) : -1;
        if (folder < 0) {
            reasons << QStringLiteral("%1 could not take a new folder (%2)")
                           .arg(base, QString::fromLocal8Bit(errorText(error ? error : errno)));
            ::close(parent);
            continue;
        }
        std::unique_ptr<ScratchFolder> made(new ScratchFolder);
        Private &p = *made->d;
        p.parent = parent;
        p.folder = folder;
        p.name = name;
        ::fstat(folder, &p.id);
        ::fchmod(folder, 0700); // whatever the umask let through
        p.path = QDir(base).filePath(QString::fromStdString(name));
        return made;
    }
#else
    for (const QString &base : bases) {
        if (base.isEmpty() || !QDir().mkpath(base))
            continue;
        auto dir = std::make_unique<QTemporaryDir>(QDir(base).filePath(QStringLiteral("tavrin-run-XXXXXX")));
        if (!dir->isValid()) {
            reasons << QStringLiteral("%1 could not take a new folder").arg(base);
            continue;
        }
        std::unique_ptr<ScratchFolder> made(new ScratchFolder);
        dir->setAutoRemove(false);
        made->d->path = dir->path();
        made->d->dir = std::move(dir);
        return made;
    }
#endif
    if (problem)
        *problem = QStringLiteral("Tavrin found no folder to build and run the program in: %1.")
                       .arg(reasons.isEmpty() ? QStringLiteral("none is known") : reasons.join(QStringLiteral("; ")));
    return nullptr;
}

ScratchFolder::~ScratchFolder()
{
#ifdef Q_OS_UNIX
    if (d->folder < 0)
        return;
    const int parent = d->parent;
    const int folder = d->folder;
    const std::string name = d->name;
    const struct stat id = d->id;
    removals().start([=] { removeFolder(parent, folder, name, id); });
#else
    const QString path = d->path;
    removals().start([path] { QDir(path).removeRecursively(); });
#endif
}

QString ScratchFolder::path() const { return d->path; }

QString ScratchFolder::filePath(const QString &name) const { return QDir(d->path).filePath(name); }

void waitForScratchRemovals() { removals().waitForDone(); }

void removeStaleScratchFolders() { removeStaleScratchFolders(scratchBases()); }

void removeStaleScratchFolders(const QStringList &bases)
{
#ifdef Q_OS_UNIX
    removals().start([bases] {
        static const QRegularExpression pattern(QStringLiteral("^tavrin-run-(\\d+)-(\\d+)-[A-Za-z0-9]{6}$"));
        for (const QString &base : bases) {
            const int parent = ::open(QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (parent < 0)
                continue;
            std::vector<std::string> names;
            forEachEntry(parent, [&](const dirent &entry) {
                names.emplace_back(entry.d_name);
                return true;
            });
            for (const std::string &name : names) {
                const QRegularExpressionMatch m = pattern.match(QString::fromStdString(name));
                struct stat st;
                if (!m.hasMatch() || ::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0
                    || !S_ISDIR(st.st_mode) || (st.st_uid != ::geteuid() && int(st.st_uid) != programUserIdOf(m.captured(1).toLongLong()))
                    || !ownerGone(m.captured(1).toLongLong(), m.captured(2).toULongLong()))
                    continue;
                const int folder = openSubFolder(parent, name.c_str(), st);
                const int parentCopy = folder >= 0 ? ::fcntl(parent, F_DUPFD_CLOEXEC, 0) : -1;
                if (parentCopy >= 0)
                    removeFolder(parentCopy, folder, name, st);
                else if (folder >= 0)
                    ::close(folder);
            }
            ::close(parent);
        }
    });
#else
    Q_UNUSED(bases);
#endif
}

QString ownerTag()
{
#ifdef Q_OS_UNIX
    return QStringLiteral("%1-%2").arg(::getpid()).arg(ownStartTime());
#else
    return QString::number(QCoreApplication::applicationPid());
#endif
}

bool ownerTagGone(const QString &tag)
{
#ifdef Q_OS_UNIX
    const QStringList parts = tag.split(u'-');
    return parts.size() >= 2 && ownerGone(parts.at(0).toLongLong(), parts.at(1).toULongLong());
#else
    Q_UNUSED(tag);
    return false;
#endif
}

} // namespace run

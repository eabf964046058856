// A run's scratch folder: what a careless or hostile program does to it
// (renames it, puts links to the learner's files in, makes sub-folders
// read-only, writes a great many files) never makes its removal touch
// anything outside it; folders of a Tavrin that is gone are swept away,
// others are left alone; and a temporary folder that does not allow
// running programs is passed over.
#include "run/scratch_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Every file and folder below `root` (links not followed): its permissions
// and, for files, its bytes.
QMap<QString, QString> snapshot(const QString &root)
{
    QMap<QString, QString> out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            continue;
        QString entry = QString::number(st.st_mode, 8);
        QFile f(path);
        if (S_ISREG(st.st_mode) && f.open(QIODevice::ReadOnly))
            entry += u' ' + QString::fromLatin1(f.readAll().toHex());
        out.insert(QDir(root).relativeFilePath(path), entry);
    }
    struct stat st;
    ::lstat(QFile::encodeName(root).constData(), &st);
    out.insert(QStringLiteral("."), QString::number(st.st_mode, 8));
    return out;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

quint64 startTimeOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 1).simplified().split(' ').value(19).toULongLong();
}

} // namespace

class ScratchFolderTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_base;  // where the folders under test are made
    QString m_decoy; // the learner's files, outside every scratch folder
    QMap<QString, QString> m_decoyBefore;

    QStringList baseEntries() const
    {
        return QDir(m_base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_base = m_root.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(m_base));
        // Read-only, as a learner's folder may be: a removal that followed
        // a link would empty it, a permission retry through one would
        // change it.
        m_decoy = m_root.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(m_decoy + QStringLiteral("/notes")));
        writeFile(m_decoy + QStringLiteral("/essay.txt"), "my essay\n");
        writeFile(m_decoy + QStringLiteral("/notes/n.txt"), "a note\n");
        QVERIFY(::chmod(QFile::encodeName(m_decoy + QStringLiteral("/notes/n.txt")).constData(), 0444) == 0);
        QVERIFY(::chmod(QFile::encodeName(m_decoy + QStringLiteral("/notes")).constData(), 0555) == 0);
        QVERIFY(::chmod(QFile::encodeName(m_decoy).constData(), 0550) == 0);
        m_decoyBefore = snapshot(m_decoy);
    }

    void cleanupTestCase()
    {
        // Let the temporary folder go.
        ::chmod(QFile::encodeName(m_decoy).constData(), 0700);
        ::chmod(QFile::encodeName(m_decoy + QStringLiteral("/notes")).constData(), 0700);
    }

    void cleanup()
    {
        run::waitForScratchRemovals();
        QCOMPARE(snapshot(m_decoy), m_decoyBefore);
    }

    // The folder is the owner's alone and named after the Tavrin that made it.
    void madePrivate()
    {
        QString problem;
        auto folder = run::ScratchFolder::createIn({m_base}, &problem);
        QVERIFY2(folder, qPrintable(problem));
        const QFileInfo info(folder->path());
        QVERIFY(info.isDir() && !info.isSymLink());
        QCOMPARE(info.absolutePath(), QFileInfo(m_base).absoluteFilePath());
        struct stat st;
        QVERIFY(::stat(QFile::encodeName(folder->path()).constData(), &st) == 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0700));
        QCOMPARE(st.st_uid, ::geteuid());
        QVERIFY2(info.fileName().startsWith(QStringLiteral("tavrin-run-%1-%2-").arg(::getpid()).arg(startTimeOf(::getpid()))),
                 qPrintable(info.fileName()));
        QCOMPARE(folder->filePath(QStringLiteral("a.out")), folder->path() + QStringLiteral("/a.out"));
        folder.reset();
        run::waitForScratchRemovals();
        QCOMPARE(baseEntries(), QStringList());
    }

    // What a program may do to its working folder before it is removed.
    // None of it reaches the learner's folder outside.
    void programMeddles_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("renamed, a link to home left in its place") << "swap";
        QTest::newRow("read-only sub-folder holding links") << "read-only";
        QTest::newRow("unreadable sub-folder holding links") << "unreadable";
        QTest::newRow("folder itself made read-only") << "self read-only";
    }

    void programMeddles()
    {
        QFETCH(QString, what);
        auto folder = run::ScratchFolder::createIn({m_base});
        QVERIFY(folder);
        const QString path = folder->path();
        const QByteArray p = QFile::encodeName(path);
        const QByteArray decoy = QFile::encodeName(m_decoy);
        writeFile(path + QStringLiteral("/out.txt"), "output\n");

        if (what == QLatin1String("swap")) {
            QVERIFY(QDir().rename(path, path + QStringLiteral("-moved")));
            QVERIFY(::symlink(decoy.constData(), p.constData()) == 0);
        } else if (what == QLatin1String("read-only") || what == QLatin1String("unreadable")) {
            const QByteArray sub = p + "/keep";
            QVERIFY(::mkdir(sub.constData(), 0700) == 0);
            QVERIFY(::mkdir(sub + "/deeper", 0700) == 0);
            writeFile(QFile::decodeName(sub + "/deeper/f.txt"), "x");
            QVERIFY(::symlink(decoy.constData(), sub + "/home") == 0);
            QVERIFY(::symlink((decoy + "/essay.txt").constData(), sub + "/essay") == 0);
            QVERIFY(::symlink((decoy + "/notes").constData(), sub + "/deeper/notes") == 0);
            QVERIFY(::chmod(sub + "/deeper", 0500) == 0);
            QVERIFY(::chmod(sub.constData(), what == QLatin1String("read-only") ? 0555 : 0000) == 0);
        } else {
            QVERIFY(::symlink(decoy.constData(), p + "/home") == 0);
            QVERIFY(::chmod(p.constData(), 0500) == 0);
        }

        folder.reset();
        run::waitForScratchRemovals();
        QCOMPARE(snapshot(m_decoy), m_decoyBefore);
        QCOMPARE(baseEntries(), QStringList());
    }

    // Removing a folder that holds 100,000 files does not hold up the
    // thread that lets it go: the removal is still under way when it
    // returns, and done once waited for.
    void manyFilesRemovedInTheBackground()
    {
        auto folder = run::ScratchFolder::createIn({m_base});
        QVERIFY(folder);
        const QString path = folder->path();
        const QByteArray p = QFile::encodeName(path);
        for (int i = 0; i < 100000; ++i) {
            const int fd = ::open(p + "/f" + QByteArray::number(i), O_WRONLY | O_CREAT | O_EXCL, 0600);
            QVERIFY(fd >= 0);
            ::close(fd);
        }
        folder.reset();
        QVERIFY(QFileInfo::exists(path + QStringLiteral("/f99999")));
        run::waitForScratchRemovals();
        QVERIFY(!QFileInfo::exists(path));
    }

    // Only the current user's folders of Tavrin's naming whose Tavrin is
    // gone are swept; a link of that naming is never followed.
    void staleFoldersSwept()
    {
        // A process id that has just been freed.
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(0);
        QVERIFY(child > 0);
        QVERIFY(::waitpid(child, nullptr, 0) == child);
        QProcess sleeper;
        sleeper.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(sleeper.waitForStarted());
        const auto stop = qScopeGuard([&] {
            sleeper.kill();
            sleeper.waitForFinished();
        });
        const qint64 own = ::getpid();
        const qint64 other = sleeper.processId();

        const QStringList gone = {
            QStringLiteral("tavrin-run-%1-%2-aB3dE9").arg(child).arg(startTimeOf(own)),
            // The owner's number now belongs to a process started later.
            QStringLiteral("tavrin-run-%1-%2-Zz0000").arg(own).arg(startTimeOf(own) - 1),
        };
        const QStringList kept = {
            QStringLiteral("tavrin-run-%1-%2-keepMe").arg(own).arg(startTimeOf(own)),
            QStringLiteral("tavrin-run-%1-%2-keepMe").arg(other).arg(startTimeOf(other)),
            QStringLiteral("tavrin-run-Ab12Cd"),
            QStringLiteral("tavrin-run-%1-%2-toolong1").arg(child).arg(startTimeOf(own)),
            QStringLiteral("other-%1-%2-aB3dE9").arg(child).arg(startTimeOf(own)),
        };
        for (const QString &name : gone + kept) {
            QVERIFY(QDir(m_base).mkpath(name + QStringLiteral("/sub")));
            writeFile(QDir(m_base).filePath(name + QStringLiteral("/sub/f.txt")), "x");
        }
        const QString link = QStringLiteral("tavrin-run-%1-%2-link00").arg(child).arg(startTimeOf(own));
        QVERIFY(QFile::link(m_decoy, QDir(m_base).filePath(link)));

        run::removeStaleScratchFolders({m_base});
        run::waitForScratchRemovals();
        QStringList expected = kept;
        expected << link;
        expected.sort();
        QCOMPARE(baseEntries(), expected);
        for (const QString &name : kept)
            QVERIFY(QFileInfo::exists(QDir(m_base).filePath(name + QStringLiteral("/sub/f.txt"))));
        QVERIFY(QFile::remove(QDir(m_base).filePath(link)));
        for (const QString &name : kept)
            QVERIFY(QDir(QDir(m_base).filePath(name)).removeRecursively());
    }

    // Where the temporary folder cannot be used, a folder of Tavrin's own
    // is made owner-only and used; one that others may write is not.
    void fallsBackToOwnFolder()
    {
        const QString missing = m_root.filePath(QStringLiteral("no-such-tmp"));
        const QString own = m_root.filePath(QStringLiteral("cache/Tavrin/scratch"));
        auto folder = run::ScratchFolder::createIn({missing, own});
        QVERIFY(folder);
        QCOMPARE(QFileInfo(folder->path()).absolutePath(), own);
        struct stat st;
        QVERIFY(::stat(QFile::encodeName(own).constData(), &st) == 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0700));
        folder.reset();

        const QString shared = m_root.filePath(QStringLiteral("shared"));
        QVERIFY(QDir().mkpath(shared));
        QVERIFY(::chmod(QFile::encodeName(shared).constData(), 0777) == 0);
        QString problem;
        QVERIFY(!run::ScratchFolder::createIn({missing, shared}, &problem));
        QVERIFY2(problem.contains(missing) && problem.contains(shared), qPrintable(problem));
        run::waitForScratchRemovals();
        QCOMPARE(QDir(own).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // A temporary folder mounted noexec is passed over, and said so when
    // nothing else is left.
    void noexecPassedOver()
    {
        const QString mounted = m_root.filePath(QStringLiteral("noexec"));
        QVERIFY(QDir().mkpath(mounted));
        if (::geteuid() != 0
            || ::mount("tmpfs", QFile::encodeName(mounted).constData(), "tmpfs", MS_NOEXEC, "size=4m") != 0)
            QSKIP("cannot mount a noexec tmpfs here");
        const auto unmount = qScopeGuard([&] { ::umount2(QFile::encodeName(mounted).constData(), MNT_DETACH); });

        const QString own = m_root.filePath(QStringLiteral("runtime/Tavrin"));
        auto folder = run::ScratchFolder::createIn({mounted, own});
        QVERIFY(folder);
        QCOMPARE(QFileInfo(folder->path()).absolutePath(), own);
        folder.reset();

        QString problem;
        QVERIFY(!run::ScratchFolder::createIn({mounted}, &problem));
        QVERIFY2(problem.contains(mounted + QStringLiteral(" does not allow running programs")), qPrintable(problem));
        run::waitForScratchRemovals();
        QCOMPARE(QDir(mounted).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }
};

QTEST_GUILESS_MAIN(ScratchFolderTest)
#include "tst_scratch_folder.moc"

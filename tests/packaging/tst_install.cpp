// Installing Tavrin: `cmake --install` into a scratch DESTDIR puts every file
// in its standard place, the desktop entry and the AppStream metainfo pass
// their validators and agree with each other, and CPack builds a Debian
// package whose dependencies were computed from the binary and which lintian
// accepts.
#include "support/process.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// Both installed files are named from this id, and the metainfo must repeat it as its component id
// and name the desktop entry as this id plus ".desktop".
const QString kAppId = QStringLiteral("org.tavrin.Tavrin");

using testing::Run;
using testing::run;

// The build configuration to install or package, for the tools that need
// it named (an empty build type names none).
QStringList configArgs(const QString &option)
{
    // TAVRIN_CONFIG comes from the build; an empty one adds no arguments, so the tool uses its
    // default, while a config of Debug with option "-C" gives {"-C", "Debug"}.
    const QString config = QStringLiteral(TAVRIN_CONFIG);
    return config.isEmpty() ? QStringList{} : QStringList{option, config};
}

QString readText(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty text, so callers see a mismatch or an empty
    // value rather than an error.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Keys of the [Desktop Entry] group.
QMap<QString, QString> desktopEntry(const QString &path)
{
    QMap<QString, QString> keys;
    bool inGroup = false;
    // Splits on newlines only; a key's value is everything after its first '=', untrimmed, so
    // "Exec=tavrin %F" gives Exec → "tavrin %F", and a repeated key keeps its last value.
    for (const QString &line : readText(path).split(u'\n')) {
        // Any line starting with '[' is a group header; only an exact "[Desktop Entry]" turns
        // collecting on, so keys of later groups are left out.
        if (line.startsWith(u'['))
            inGroup = line == QLatin1String("[Desktop Entry]");
        else if (inGroup && line.contains(u'='))
            keys.insert(line.section(u'=', 0, 0).trimmed(), line.section(u'=', 1));
    }
    return keys;
}

// Text of every element of the metainfo, by its path ("component/id"),
// and the attributes of the first element of each path.
struct Metainfo {
    // A multimap keeps every element of a repeated path (several description paragraphs, say);
    // value() then returns the most recently inserted, i.e. the last in the file.
    QMultiMap<QString, QString> text;
    // Only the first element of each path is kept, so "component/releases/release" holds the first
    // release listed.
    QMap<QString, QXmlStreamAttributes> attributes;
    // Empty when the whole document parsed; the reader's message otherwise.
    QString error;
};

Metainfo readMetainfo(const QString &path)
{
    Metainfo m;
    QXmlStreamReader xml(readText(path));
    // Names of the open elements, outermost first; joined with '/' they give keys such as
    // "component/provides/binary".
    QStringList stack;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            stack << xml.name().toString();
            const QString key = stack.join(u'/');
            // Every start element is recorded, even one with no attributes, so contains() also
            // tells whether an element such as content_rating exists.
            if (!m.attributes.contains(key))
                m.attributes.insert(key, xml.attributes());
        } else if (xml.isEndElement()) {
            // Popping on each end element lets siblings take their parent's path again.
            stack.removeLast();
        } else if (xml.isCharacters() && !xml.isWhitespace()) {
            // Whitespace-only text between elements is skipped; other text is stored trimmed.
            m.text.insert(stack.join(u'/'), xml.text().toString().trimmed());
        }
    }
    if (xml.hasError())
        m.error = xml.errorString();
    return m;
}

} // namespace

// initTestCase installs once into a scratch root; the other tests read that tree, and the two
// package tests share one lazily built .deb.
class Install : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dest.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // DESTDIR puts the scratch folder in front of every install destination, so the "/usr"
        // prefix lands in m_dest/usr and the real system is untouched.
        env.insert(QStringLiteral("DESTDIR"), m_dest.path());
        const Run r = run(QStringLiteral(CMAKE_COMMAND_PATH),
                          QStringList{QStringLiteral("--install"), QStringLiteral(TAVRIN_BUILD_DIR),
                                      QStringLiteral("--prefix"), QStringLiteral("/usr")}
                              + configArgs(QStringLiteral("--config")),
                          env);
        // The tool's output is the failure message, so an install error shows its cause.
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        // Every path the tests check is relative to this root.
        m_usr = m_dest.path() + QStringLiteral("/usr");
    }

    // Every file lands where the desktop expects it, with the right
    // contents; nothing else is installed.
    void everyFileInItsPlace_data()
    {
        QTest::addColumn<QString>("path");
        // A non-zero edge turns on the image checks for that row.
        QTest::addColumn<int>("pixels"); // PNG edge; 0 for other files
        QTest::newRow("binary") << "bin/tavrin" << 0;
        QTest::newRow("menu entry") << "share/applications/" + kAppId + ".desktop" << 0;
        QTest::newRow("metainfo") << "share/metainfo/" + kAppId + ".metainfo.xml" << 0;
        QTest::newRow("scalable icon") << "share/icons/hicolor/scalable/apps/tavrin.svg" << 0;
        // Each bitmap size gets a row named like "48px icon" for
        // share/icons/hicolor/48x48/apps/tavrin.png; nothingElseIsInstalled lists the same four
        // sizes, so both must change together.
        for (int size : {16, 32, 48, 256})
            QTest::addRow("%dpx icon", size) << QStringLiteral("share/icons/hicolor/%1x%1/apps/tavrin.png").arg(size)
                                             << size;
        QTest::newRow("licence") << "share/doc/tavrin/copyright" << 0;
        QTest::newRow("changelog") << "share/doc/tavrin/changelog.gz" << 0;
        QTest::newRow("manual page") << "share/man/man1/tavrin.1.gz" << 0;
    }
    void everyFileInItsPlace()
    {
        QFETCH(QString, path);
        QFETCH(int, pixels);
        const QFileInfo file(m_usr + u'/' + path);
        QVERIFY2(file.isFile(), qPrintable(path + " is missing"));
        // Only files under bin/ have to be executable.
        if (path.startsWith(QLatin1String("bin/")))
            QVERIFY(file.isExecutable());
        if (pixels > 0) {
            const QImage img(file.filePath());
            QVERIFY(!img.isNull());
            QCOMPARE(img.size(), QSize(pixels, pixels));
            QVERIFY(img.hasAlphaChannel());
            // For a 16-pixel icon this reads pixel (0,0) for transparency and pixel (8,8) for full
            // opacity.
            QCOMPARE(qAlpha(img.pixel(0, 0)), 0); // the corners stay transparent
            const QRgb middle = img.pixel(pixels / 2, pixels / 2);
            QVERIFY2(qAlpha(middle) == 255, "the sheet of paper is drawn");
        }
        // The installed SVG must have the same text as the source asset.
        if (path.endsWith(QLatin1String(".svg")))
            QCOMPARE(readText(file.filePath()), readText(QStringLiteral(TAVRIN_SOURCE_DIR "/assets/program-icon.svg")));
    }

    void nothingElseIsInstalled()
    {
        QStringList installed;
        // Walking all of m_dest, not just m_usr, makes a file outside /usr show up as "../etc/…"
        // and fail the comparison.
        QDirIterator it(m_dest.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            installed << QDir(m_usr).relativeFilePath(it.next());
        // Both lists are sorted so the directory walk's order does not matter.
        installed.sort();
        QStringList expected = {QStringLiteral("bin/tavrin"),
                                "share/applications/" + kAppId + ".desktop",
                                QStringLiteral("share/doc/tavrin/copyright"),
                                QStringLiteral("share/doc/tavrin/changelog.gz"),
                                QStringLiteral("share/man/man1/tavrin.1.gz"),
                                "share/metainfo/" + kAppId + ".metainfo.xml",
                                QStringLiteral("share/icons/hicolor/scalable/apps/tavrin.svg")};
        for (int size : {16, 32, 48, 256})
            expected << QStringLiteral("share/icons/hicolor/%1x%1/apps/tavrin.png").arg(size);
        expected.sort();
        QCOMPARE(installed, expected);
    }

    // The menu entry starts the installed binary with the installed icon,
    // and the metainfo points at that entry.
    void entryAndMetainfoAgree()
    {
        // A missing file gives an empty map, and each value() below then compares an empty string,
        // so the failure names the key.
        const auto entry = desktopEntry(m_usr + "/share/applications/" + kAppId + ".desktop");
        QCOMPARE(entry.value(QStringLiteral("Type")), QStringLiteral("Application"));
        QCOMPARE(entry.value(QStringLiteral("Name")), QStringLiteral("Tavrin"));
        QCOMPARE(entry.value(QStringLiteral("Icon")), QStringLiteral("tavrin"));
        QCOMPARE(entry.value(QStringLiteral("Terminal")), QStringLiteral("false"));
        // Categories ends with ';', so SkipEmptyParts drops the empty last piece.
        const QStringList categories = entry.value(QStringLiteral("Categories")).split(u';', Qt::SkipEmptyParts);
        QVERIFY(categories.contains(QStringLiteral("Education")));
        QVERIFY(categories.contains(QStringLiteral("Development")));
        // Only the first word of Exec counts, so field codes such as %F are ignored; it must be a
        // bare name, since "/usr/bin/tavrin" would be looked for at m_usr/bin//usr/bin/tavrin.
        const QString exec = entry.value(QStringLiteral("Exec")).section(u' ', 0, 0);
        QVERIFY2(QFileInfo(m_usr + "/bin/" + exec).isExecutable(), qPrintable("Exec names " + exec));

        const Metainfo m = readMetainfo(m_usr + "/share/metainfo/" + kAppId + ".metainfo.xml");
        QVERIFY2(m.error.isEmpty(), qPrintable(m.error));
        QCOMPARE(m.attributes.value(QStringLiteral("component")).value(QStringLiteral("type")).toString(),
                 QStringLiteral("desktop-application"));
        QCOMPARE(m.text.value(QStringLiteral("component/id")), kAppId);
        QCOMPARE(m.text.value(QStringLiteral("component/launchable")), kAppId + ".desktop");
        QCOMPARE(m.text.value(QStringLiteral("component/project_license")), QStringLiteral("MIT"));
        // The metainfo's icon must equal the desktop entry's Icon key, and its provided binary the
        // program Exec starts.
        QCOMPARE(m.text.value(QStringLiteral("component/icon")), entry.value(QStringLiteral("Icon")));
        QCOMPARE(m.text.value(QStringLiteral("component/provides/binary")), exec);
        // With several paragraphs this checks the last one.
        QVERIFY(!m.text.value(QStringLiteral("component/description/p")).isEmpty());
        QVERIFY(m.attributes.contains(QStringLiteral("component/content_rating")));
        const QString shot = m.text.value(QStringLiteral("component/screenshots/screenshot/image"));
        QVERIFY2(shot.startsWith(QLatin1String("https://")) && shot.endsWith(QLatin1String("hub.png")),
                 qPrintable(shot));
        // The first release element must carry version 1.50, so the newest release has to be
        // listed first.
        QCOMPARE(m.attributes.value(QStringLiteral("component/releases/release")).value(QStringLiteral("version")).toString(),
                 QStringLiteral("1.50"));
    }

    // The validators report no error and no warning (hints are allowed).
    void validatorsAccept_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("desktop entry") << "desktop-file-validate"
                                       << QStringList{"/usr/share/applications/" + kAppId + ".desktop"};
        QTest::newRow("metainfo") << "appstreamcli"
                                  << QStringList{"validate", "--no-net",
                                                 "/usr/share/metainfo/" + kAppId + ".metainfo.xml"};
        // The whole tree: the metainfo finds its desktop entry and icons.
        QTest::newRow("installed tree") << "appstreamcli" << QStringList{"validate-tree", "--no-net", "/usr"};
    }
    void validatorsAccept()
    {
        QFETCH(QString, tool);
        QFETCH(QStringList, args);
        // A validator that is not on PATH skips its row rather than failing it.
        const QString program = QStandardPaths::findExecutable(tool);
        if (program.isEmpty())
            QSKIP(qPrintable(tool + " is not installed (packaging/install-deps.sh installs it)"));
        for (QString &a : args)
            if (a.startsWith(u'/'))
                a = m_dest.path() + a;
        const Run r = run(program, args);
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        // A zero exit code is not enough: any line marked as an error or warning, in either style
        // of prefix, fails the row, while hints pass.
        for (const QString &line : r.output.split(u'\n')) {
            QVERIFY2(!line.contains(QLatin1String("error:")) && !line.contains(QLatin1String("warning:")),
                     qPrintable(line));
            QVERIFY2(!line.startsWith(QLatin1String("E: ")) && !line.startsWith(QLatin1String("W: ")),
                     qPrintable(line));
        }
    }

    // `cpack` makes a .deb holding the same files under /usr, with
    // dependencies on the Qt libraries the binary really uses and on the
    // font package the layout is measured in.
    void debianPackage()
    {
        // dpkg-shlibdeps is needed as well as dpkg-deb, because the versioned library dependencies
        // checked below are computed from the binary.
        for (const char *tool : {"dpkg-deb", "dpkg-shlibdeps"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed (packaging/install-deps.sh installs it)").arg(tool)));
        const QString deb = package();
        QVERIFY2(!deb.isEmpty(), qPrintable(m_packageError));
        // The file name must start with package name and version, joined by underscores, before
        // the architecture part.
        QVERIFY2(QFileInfo(deb).fileName().startsWith(QLatin1String("tavrin_1.50_")), qPrintable(deb));

        // Each field is read with its own dpkg-deb run; a field that is absent reads as an empty
        // string.
        const auto field = [&](const char *name) {
            return run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QString::fromLatin1(name)})
                .output.trimmed();
        };
        QCOMPARE(field("Package"), QStringLiteral("tavrin"));
        QCOMPARE(field("Version"), QStringLiteral("1.50"));
        const QString depends = field("Depends");
        // The library must be a whole entry, at the start or after ", ", followed by a minimum
        // version, e.g. "libqt6gui6 (>= …"; a longer name that merely begins with it does not
        // match.
        for (const char *lib : {"libc6", "libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6svg6"})
            QVERIFY2(depends.contains(QRegularExpression(QStringLiteral("(^|, )%1 \\(>= ").arg(QLatin1String(lib)))),
                     qPrintable(QStringLiteral("%1 not in: %2").arg(lib, depends)));
        // Compared as a whole entry, so the font package must appear without a version constraint.
        QVERIFY2(depends.split(QStringLiteral(", ")).contains(QStringLiteral("fonts-liberation")), qPrintable(depends));
        // Learners' programs run in its sandbox.
        QVERIFY2(depends.split(QStringLiteral(", ")).contains(QStringLiteral("bubblewrap")), qPrintable(depends));
        // Running a listing wants a compiler, stepping through it gdb, but
        // Tavrin starts without either.
        QCOMPARE(field("Recommends"), QStringLiteral("g++, gdb"));
        // These are substring checks: the name may not appear anywhere in Depends.
        QVERIFY(!depends.contains(QLatin1String("g++")));
        QVERIFY(!depends.contains(QLatin1String("gdb")));
        // A faster linker only saves time.
        QCOMPARE(field("Suggests"), QStringLiteral("lld, mold"));
        QVERIFY(!depends.contains(QLatin1String("lld")));

        QStringList files;
        const Run listing = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), deb});
        for (const QString &line : listing.output.split(u'\n', Qt::SkipEmptyParts)) {
            // Each listing line ends with the path, e.g. "./usr/bin/tavrin"; directory entries end
            // in '/' and are dropped.
            const QString path = line.section(u' ', -1);
            if (!path.endsWith(u'/'))
                files << path;
        }
        files.sort();
        QStringList installed;
        QDirIterator it(m_dest.path(), QDir::Files, QDirIterator::Subdirectories);
        // The "./" prefix matches the listing's form, so the package must hold exactly the files
        // cmake --install put in the scratch root.
        while (it.hasNext())
            installed << "./" + QDir(m_dest.path()).relativeFilePath(it.next());
        installed.sort();
        QCOMPARE(files, installed);
    }

    // lintian, Debian's package checker, finds no error and no warning in
    // the .deb (informational notes are allowed).
    void lintianAcceptsThePackage()
    {
        const QString lintian = QStandardPaths::findExecutable(QStringLiteral("lintian"));
        if (lintian.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("dpkg-shlibdeps")).isEmpty())
            QSKIP("lintian or dpkg-shlibdeps is not installed (packaging/install-deps.sh installs them)");
        const QString deb = package();
        QVERIFY2(!deb.isEmpty(), qPrintable(m_packageError));

        // --fail-on makes errors and warnings set a non-zero exit code; the line scan also names
        // them in the failure message.
        const Run check = run(lintian, {QStringLiteral("--fail-on"), QStringLiteral("error,warning"), deb});
        for (const QString &line : check.output.split(u'\n'))
            QVERIFY2(!line.startsWith(QLatin1String("E: ")) && !line.startsWith(QLatin1String("W: ")),
                     qPrintable(check.output));
        QVERIFY2(check.exitCode == 0, qPrintable(check.output));
    }

private:
    // The .deb that cpack makes, built once for the tests that read it; empty
    // when cpack failed, with the reason in m_packageError.
    QString package()
    {
        // Once a path or an error is recorded, cpack is not run again, so both package tests share
        // one build and one failure reason.
        if (!m_deb.isEmpty() || !m_packageError.isEmpty())
            return m_deb;
        if (!m_packageDir.isValid()) {
            m_packageError = QStringLiteral("no scratch folder for the package");
            return {};
        }
        const Run made = run(QStringLiteral(CPACK_COMMAND_PATH),
                             QStringList{QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                                         QStringLiteral(TAVRIN_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"),
                                         m_packageDir.path()}
                                 + configArgs(QStringLiteral("-C")));
        const QStringList debs = QDir(m_packageDir.path()).entryList({QStringLiteral("*.deb")});
        // Exactly one .deb is required; none, or two after a second run into the same folder,
        // fails with the count and cpack's output.
        if (made.exitCode != 0 || debs.size() != 1) {
            m_packageError = QStringLiteral("cpack made %1 packages:\n%2").arg(debs.size()).arg(made.output);
            return {};
        }
        // Cached so the second caller reuses the same file.
        m_deb = m_packageDir.path() + u'/' + debs.first();
        return m_deb;
    }

    // Scratch install root, removed with the test object.
    QTemporaryDir m_dest;
    QString m_usr;
    // Separate from m_dest, so the .deb never shows up in the installed tree that the package's
    // contents are compared against.
    QTemporaryDir m_packageDir;
    QString m_deb, m_packageError;
};

// Creates the application object and runs the slots, initTestCase first.
QTEST_MAIN(Install)
#include "tst_install.moc"

// The Windows parts of the build, checked with Debian's MinGW tools: the
// version block and icon compiled by the resource compiler, read back field
// by field from the compiled resource; the application name and version
// that agree with it; and the Windows side of the platform layer, compiled
// against MinGW's own headers and still making the four real calls.
#include "shell/program.h"
#include "support/process.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <map>
#include <optional>

namespace {

const QString kWindres = QStringLiteral("i686-w64-mingw32-windres");
const QString kCompiler = QStringLiteral("i686-w64-mingw32-g++");
const QString kNm = QStringLiteral("i686-w64-mingw32-nm");

constexpr quint16 kRtIcon = 3, kRtGroupIcon = 14, kRtVersion = 16;

using testing::Run;
using testing::run;

QString tool(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}

quint16 u16(const QByteArray &b, qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 u32(const QByteArray &b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }
qsizetype align4(qsizetype n) { return (n + 3) & ~qsizetype(3); }

// A NUL-terminated UTF-16 string at `at`; `at` moves past the terminator.
QString utf16z(const QByteArray &b, qsizetype &at)
{
    QString s;
    while (at + 1 < b.size()) {
        const quint16 c = u16(b, at);
        at += 2;
        if (c == 0)
            break;
        s += QChar(c);
    }
    return s;
}

// One resource of a compiled .res file. Type and name are numeric here
// (0xFFFF followed by an id); a named one gets id 0 and its name as text.
struct Resource {
    quint16 type = 0, id = 0;
    QString typeName, name;
    quint16 language = 0;
    QByteArray data;
};

// The .res layout: a sequence of entries, each a header (data size,
// header size, type, name, data version, flags, language, version,
// characteristics) and its data, both padded to 32 bits. The first entry
// is an empty one that marks the file as 32-bit.
std::optional<std::vector<Resource>> parseRes(const QByteArray &b)
{
    std::vector<Resource> out;
    qsizetype at = 0;
    while (at + 8 <= b.size()) {
        const quint32 dataSize = u32(b, at), headerSize = u32(b, at + 4);
        if (headerSize < 16 || quint64(at) + headerSize + dataSize > quint64(b.size()))
            return std::nullopt;
        Resource r;
        qsizetype p = at + 8;
        const auto idOrName = [&](quint16 &id, QString &name) {
            if (u16(b, p) == 0xFFFF) {
                id = u16(b, p + 2);
                p += 4;
            } else {
                name = utf16z(b, p);
            }
        };
        idOrName(r.type, r.typeName);
        idOrName(r.id, r.name);
        p = align4(p);
        r.language = u16(b, p + 6);
        r.data = b.mid(at + headerSize, dataSize);
        if (dataSize > 0)
            out.push_back(r);
        at = align4(at + headerSize + dataSize);
    }
    return out;
}

// A node of the version block: length, value length, type (1 = text),
// key, value, children; every part starts on a 32-bit boundary.
struct VersionNode {
    QString key;
    quint16 type = 0;
    QByteArray value; // raw bytes
    std::vector<VersionNode> children;

    const VersionNode *child(const QString &k) const
    {
        for (const VersionNode &c : children)
            if (c.key == k)
                return &c;
        return nullptr;
    }
    QString text() const
    {
        QString s;
        for (qsizetype i = 0; i + 1 < value.size(); i += 2) {
            const quint16 c = u16(value, i);
            if (c == 0)
                break;
            s += QChar(c);
        }
        return s;
    }
};

VersionNode parseNode(const QByteArray &b, qsizetype at)
{
    VersionNode n;
    const quint16 length = u16(b, at), valueLength = u16(b, at + 2);
    n.type = u16(b, at + 4);
    qsizetype p = at + 6;
    n.key = utf16z(b, p);
    p = align4(p);
    // A text value's length counts UTF-16 units, a binary one bytes.
    const qsizetype valueBytes = n.type == 1 ? 2 * qsizetype(valueLength) : valueLength;
    n.value = b.mid(p, valueBytes);
    p = align4(p + valueBytes);
    const qsizetype end = at + length;
    while (p + 6 <= end && p < b.size()) {
        const quint16 childLength = u16(b, p);
        if (childLength == 0)
            break;
        n.children.push_back(parseNode(b, p));
        p = align4(p + childLength);
    }
    return n;
}

} // namespace

class WindowsBuild : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_tmp.isValid()); }

    // The version block as Windows reads it from the executable.
    void versionBlock()
    {
        const Resource *version = compiled(kRtVersion);
        if (!version)
            return;
        const VersionNode root = parseNode(version->data, 0);
        QCOMPARE(root.key, QStringLiteral("VS_VERSION_INFO"));
        QCOMPARE(root.type, quint16(0));
        QCOMPARE(root.value.size(), qsizetype(52)); // VS_FIXEDFILEINFO

        // The fixed part, field by field (offsets into VS_FIXEDFILEINFO).
        const std::map<int, std::pair<const char *, quint32>> fixed = {
            {0, {"signature", 0xFEEF04BDu}},
            {8, {"file version, high", 0x00010032u}},
            {12, {"file version, low", 0x00000000u}},
            {16, {"product version, high", 0x00010032u}},
            {20, {"product version, low", 0x00000000u}},
            {28, {"file flags", 0u}},
            {32, {"operating system (VOS_NT_WINDOWS32)", 0x00040004u}},
            {36, {"file type (VFT_APP)", 1u}},
            {40, {"file subtype", 0u}},
        };
        for (const auto &[offset, field] : fixed)
            QVERIFY2(u32(root.value, offset) == field.second,
                     qPrintable(QStringLiteral("%1 is 0x%2").arg(QLatin1String(field.first)).arg(u32(root.value, offset), 8, 16, QChar(u'0'))));

        const VersionNode *strings = root.child(QStringLiteral("StringFileInfo"));
        QVERIFY(strings);
        QCOMPARE(strings->children.size(), std::size_t(1));
        const VersionNode &table = strings->children.front();
        QCOMPARE(table.key, QStringLiteral("040904B0")); // U.S. English, Unicode
        QMap<QString, QString> values;
        for (const VersionNode &s : table.children) {
            QCOMPARE(s.type, quint16(1));
            values.insert(s.key, s.text());
        }
        const QMap<QString, QString> expected = {
            {QStringLiteral("FileVersion"), QStringLiteral("1.50")},
            {QStringLiteral("ProductVersion"), QStringLiteral("1.50")},
            {QStringLiteral("ProductName"), QStringLiteral("Tavrin")},
            {QStringLiteral("InternalName"), QStringLiteral("Tavrin")},
            {QStringLiteral("OriginalFilename"), QStringLiteral("Tavrin.exe")},
        };
        QCOMPARE(values, expected);

        const VersionNode *vars = root.child(QStringLiteral("VarFileInfo"));
        QVERIFY(vars);
        const VersionNode *translation = vars->child(QStringLiteral("Translation"));
        QVERIFY(translation);
        QCOMPARE(translation->value.size(), qsizetype(4));
        QCOMPARE(u16(translation->value, 0), quint16(0x0409));
        QCOMPARE(u16(translation->value, 2), quint16(1200));
    }

    // The program icon: one group with a 16x16 and a 32x32 image of 16
    // colours, each image present as its own icon resource.
    void programIcon()
    {
        const Resource *group = compiled(kRtGroupIcon);
        if (!group)
            return;
        const QByteArray &g = group->data;
        QCOMPARE(u16(g, 2), quint16(1)); // icons, not cursors
        const int count = u16(g, 4);
        QCOMPARE(count, 2);
        QCOMPARE(g.size(), qsizetype(6 + 14 * count));
        QList<int> sizes;
        for (int i = 0; i < count; ++i) {
            const qsizetype e = 6 + 14 * i;
            const int width = quint8(g[e]), height = quint8(g[e + 1]);
            QCOMPARE(width, height);
            sizes << width;
            QCOMPARE(int(quint8(g[e + 2])), 16); // colours
            QCOMPARE(u16(g, e + 6), quint16(4)); // bits per pixel
            const quint32 bytes = u32(g, e + 8);
            const quint16 id = u16(g, e + 12);
            const Resource *image = nullptr;
            for (const Resource &r : *m_resources)
                if (r.type == kRtIcon && r.id == id)
                    image = &r;
            QVERIFY2(image, qPrintable(QStringLiteral("no icon image %1").arg(id)));
            QCOMPARE(quint32(image->data.size()), bytes);
            // BITMAPINFOHEADER: the height counts colour and mask rows.
            QCOMPARE(u32(image->data, 0), 40u);
            QCOMPARE(int(u32(image->data, 4)), width);
            QCOMPARE(int(u32(image->data, 8)), 2 * width);
            QCOMPARE(u16(image->data, 14), quint16(4));
        }
        std::sort(sizes.begin(), sizes.end());
        QCOMPARE(sizes, QList<int>({16, 32}));
    }

    // The same script also compiles to the 32-bit COFF object a MinGW build
    // links into the executable.
    void compilesToAnObjectForThe32BitLinker()
    {
        const QString windres = tool(kWindres);
        if (windres.isEmpty())
            QSKIP("i686-w64-mingw32-windres is not installed (packaging/install-deps.sh installs it)");
        const QString object = m_tmp.filePath(QStringLiteral("tavrin_rc.o"));
        const Run r = run(windres, {QStringLiteral("-O"), QStringLiteral("coff"), QStringLiteral(TAVRIN_RC_FILE),
                                    QStringLiteral("-o"), object});
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        QFile f(object);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray b = f.readAll();
        QVERIFY(b.size() > 20);
        QCOMPARE(u16(b, 0), quint16(0x14c)); // IMAGE_FILE_MACHINE_I386
        const int sections = u16(b, 2);
        const qsizetype table = 20 + u16(b, 16);
        QStringList names;
        for (int i = 0; i < sections; ++i)
            names << QString::fromLatin1(b.mid(table + 40 * i, 8)).remove(QChar(0));
        QVERIFY2(names.contains(QStringLiteral(".rsrc")), qPrintable(names.join(u',')));
    }

    // The running program names itself as its version block does.
    void applicationNameAndVersionMatchTheBlock()
    {
        prepareApplication();
        QCOMPARE(QApplication::applicationName(), QStringLiteral("Tavrin"));
        QCOMPARE(QApplication::applicationVersion(), QStringLiteral("1.50"));
        const Resource *version = compiled(kRtVersion);
        if (!version)
            return;
        const VersionNode root = parseNode(version->data, 0);
        const VersionNode *table = root.child(QStringLiteral("StringFileInfo"));
        QVERIFY(table && !table->children.empty());
        const VersionNode &strings = table->children.front();
        QCOMPARE(strings.child(QStringLiteral("ProductName"))->text(), QApplication::applicationName());
        QCOMPARE(strings.child(QStringLiteral("ProductVersion"))->text(), QApplication::applicationVersion());
    }

    // The Windows side of the platform layer builds with MinGW's headers
    // alone, defines the four operations and imports the four calls.
    void platformLayerCompilesForWindows()
    {
        const QString compiler = tool(kCompiler);
        if (compiler.isEmpty())
            QSKIP("i686-w64-mingw32-g++ is not installed (packaging/install-deps.sh installs it)");
        const QString object = m_tmp.filePath(QStringLiteral("platform_win.o"));
        const Run r = run(compiler, {QStringLiteral("-std=c++20"), QStringLiteral("-Wall"), QStringLiteral("-Wextra"),
                                     QStringLiteral("-Wpedantic"), QStringLiteral("-Werror"),
                                     QStringLiteral("-I" TAVRIN_SHELL_DIR), QStringLiteral("-c"),
                                     QStringLiteral(TAVRIN_PLATFORM_WIN), QStringLiteral("-o"), object});
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));

        const QString nm = tool(kNm);
        if (nm.isEmpty())
            QSKIP("i686-w64-mingw32-nm is not installed (packaging/install-deps.sh installs it)");
        const Run symbols = run(nm, {QStringLiteral("-C"), object});
        QCOMPARE(symbols.exitCode, 0);
        QStringList defined, imported;
        for (const QString &line : symbols.output.split(u'\n', Qt::SkipEmptyParts)) {
            const QString kind = line.mid(9, 1), name = line.mid(11);
            if (kind == QLatin1String("T"))
                defined << name.section(u'(', 0, 0);
            else if (kind == QLatin1String("U"))
                imported << name;
        }
        for (const char *f : {"getSystemMenu", "deleteMenu", "getWindowLong", "setWindowLong"})
            QVERIFY2(defined.contains(QStringLiteral("platform::%1").arg(QLatin1String(f))), qPrintable(defined.join(u',')));
        // stdcall imports from user32, through the import table:
        // __imp__Name@bytes-of-arguments.
        for (const char *call : {"GetSystemMenu@8", "DeleteMenu@12", "GetWindowLongA@8", "SetWindowLongA@12"}) {
            const QString import = QStringLiteral("_imp__%1").arg(QLatin1String(call));
            QVERIFY2(std::any_of(imported.cbegin(), imported.cend(), [&](const QString &s) { return s.endsWith(import); }),
                     qPrintable(imported.join(u',')));
        }
    }

private:
    // Compiles the generated resource script once and returns its first
    // resource of the type, or skips / fails the calling test.
    const Resource *compiled(quint16 type)
    {
        const QString windres = tool(kWindres);
        if (windres.isEmpty()) {
            QTest::qSkip("i686-w64-mingw32-windres is not installed (packaging/install-deps.sh installs it)",
                         __FILE__, __LINE__);
            return nullptr;
        }
        if (!m_resources) {
            const QString res = m_tmp.filePath(QStringLiteral("tavrin.res"));
            const Run r = run(windres, {QStringLiteral("-O"), QStringLiteral("res"), QStringLiteral(TAVRIN_RC_FILE),
                                        QStringLiteral("-o"), res});
            if (r.exitCode != 0) {
                QTest::qFail(qPrintable("windres failed: " + r.output), __FILE__, __LINE__);
                return nullptr;
            }
            QFile f(res);
            if (!f.open(QIODevice::ReadOnly)) {
                QTest::qFail("no .res written", __FILE__, __LINE__);
                return nullptr;
            }
            m_resources = parseRes(f.readAll());
            if (!m_resources) {
                QTest::qFail("the .res file is malformed", __FILE__, __LINE__);
                return nullptr;
            }
        }
        for (const Resource &r : *m_resources)
            if (r.type == type)
                return &r;
        QTest::qFail(qPrintable(QStringLiteral("no resource of type %1").arg(type)), __FILE__, __LINE__);
        return nullptr;
    }

    QTemporaryDir m_tmp;
    std::optional<std::vector<Resource>> m_resources;
};

QTEST_MAIN(WindowsBuild)
#include "tst_windows.moc"

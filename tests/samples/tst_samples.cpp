// Every sample listing a learner can copy out of Tavrin is checked here:
// its format on the page, and that it compiles and does what its tab says.
#include "legacy_compiler.h"
#include "sample_case.h"

#include "conditions_misc.inc"
#include "integers_arrays.inc"
#include "iterations_strings.inc"

#include "content/topics.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

std::vector<ListingFacts> allListings()
{
    std::vector<ListingFacts> all;
    for (auto part : {iterationsStringsListings(), integersArraysListings(), conditionsMiscListings()})
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::vector<SampleRun> allRuns()
{
    std::vector<SampleRun> all;
    for (auto part : {iterationsStringsRuns(), integersArraysRuns(), conditionsMiscRuns()})
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The bytes the program shows for a listing.
QByteArray shownBytes(const std::string &path) { return listingText(path.c_str()).toLatin1(); }

} // namespace

class SampleListings : public QObject
{
    Q_OBJECT

    LegacyCompiler m_compiler;
    QHash<QString, QString> m_binaries; // listing -> executable

    QString compile(const std::string &listing)
    {
        const QString key = QString::fromStdString(listing);
        if (m_binaries.contains(key))
            return m_binaries.value(key);
        const LegacyCompiler::Result r = m_compiler.compile(shownBytes(listing), QString(key).replace(u'/', u'_'));
        if (!r.output.isEmpty())
            qInfo().noquote() << key << "compiler says:\n" << r.output;
        if (r.ok)
            m_binaries.insert(key, r.binary);
        return r.binary;
    }

private slots:
    void initTestCase() { QVERIFY(m_compiler.prepare()); }

    // Every tab of every topic shows a listing that this harness checks,
    // and every checked listing is on some tab.
    void everyTabIsChecked()
    {
        QStringList onTabs, checked;
        for (const Topic &t : topics())
            for (const TopicPage &p : t.pages)
                onTabs << QString::fromLatin1(p.listing);
        for (const ListingFacts &f : allListings())
            checked << QString::fromStdString(f.path);
        onTabs.sort();
        checked.sort();
        QCOMPARE(checked, onTabs);
        QCOMPARE(onTabs.size(), 37);
    }

    void format_data()
    {
        QTest::addColumn<int>("row");
        const auto all = allListings();
        for (std::size_t i = 0; i < all.size(); ++i)
            QTest::newRow(all[i].path.c_str()) << int(i);
    }

    void format()
    {
        QFETCH(int, row);
        const ListingFacts facts = allListings().at(std::size_t(row));
        const QByteArray bytes = shownBytes(facts.path);
        QVERIFY2(!bytes.isEmpty(), "listing missing from the program");

        for (char c : bytes)
            QVERIFY2(static_cast<unsigned char>(c) < 0x80, "not 7-bit ASCII");
        QVERIFY2(bytes.endsWith("}\r\n"), "must end with CR LF right after the closing brace");
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
        QCOMPARE(bytes.count('\r'), bytes.count("\r\n"));

        const QList<QByteArray> lines = bytes.chopped(2).split('\n');
        QVERIFY2(std::abs(int(lines.size()) - facts.lines) <= 3,
                 qPrintable(QStringLiteral("%1 lines, catalogued %2").arg(lines.size()).arg(facts.lines)));
        QVERIFY2(lines.first().startsWith("//") || lines.first().startsWith("/*"), "must open with its comment");

        QStringList includes;
        bool usingStd = false, voidMain = false;
        for (QByteArray line : lines) {
            line.chop(1); // the CR
            QVERIFY2(!line.startsWith(' '), qPrintable("indented with blanks: " + line));
            if (line.startsWith("#include"))
                includes << QString::fromLatin1(line);
            usingStd |= line.trimmed() == "using namespace std;";
            voidMain |= line.contains("void main()");
        }
        QStringList expected;
        for (const std::string &inc : facts.includes)
            expected << QString::fromStdString(inc);
        QCOMPARE(includes, expected);
        QCOMPARE(usingStd, facts.usingStd);
        QVERIFY2(voidMain, "entry point must read void main()");
    }

    void runs_data()
    {
        QTest::addColumn<int>("row");
        const auto all = allRuns();
        for (std::size_t i = 0; i < all.size(); ++i)
            QTest::newRow(all[i].name.c_str()) << int(i);
    }

    void runs()
    {
        QFETCH(int, row);
        const SampleRun run = allRuns().at(std::size_t(row));
        const QString exe = compile(run.path);
        QVERIFY2(!exe.isEmpty(), qPrintable(QString::fromStdString(run.path) + " does not compile"));

        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        for (const auto &[name, content] : run.filesBefore) {
            QFile f(scratch.filePath(QString::fromStdString(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content.data(), qint64(content.size()));
        }
        QProcess p;
        p.setWorkingDirectory(scratch.path());
        p.start(exe, {});
        QVERIFY(p.waitForStarted());
        p.write(run.input.data(), qint64(run.input.size()));
        p.closeWriteChannel();
        QVERIFY2(p.waitForFinished(20000), "the sample did not finish");
        const std::string out = p.readAllStandardOutput().toStdString();

        std::size_t at = 0;
        for (const std::string &frag : run.expect) {
            const std::size_t found = out.find(frag, at);
            QVERIFY2(found != std::string::npos,
                     qPrintable(QStringLiteral("missing (in order): [%1]\noutput:\n%2")
                                    .arg(QString::fromStdString(frag), QString::fromStdString(out))));
            at = found + frag.size();
        }
        for (const std::string &frag : run.absent)
            QVERIFY2(out.find(frag) == std::string::npos,
                     qPrintable(QStringLiteral("unexpected: [%1]").arg(QString::fromStdString(frag))));

        for (const auto &[name, frags] : run.filesAfter) {
            QFile f(scratch.filePath(QString::fromStdString(name)));
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable("no file " + QString::fromStdString(name)));
            const std::string text = f.readAll().toStdString();
            std::size_t pos = 0;
            for (const std::string &frag : frags) {
                const std::size_t found = text.find(frag, pos);
                QVERIFY2(found != std::string::npos,
                         qPrintable(QStringLiteral("%1 lacks [%2]").arg(QString::fromStdString(name),
                                                                         QString::fromStdString(frag))));
                pos = found + frag.size();
            }
        }
    }
};

QTEST_GUILESS_MAIN(SampleListings)
#include "tst_samples.moc"

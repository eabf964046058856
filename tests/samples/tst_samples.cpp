// Every sample listing a learner can copy out of Tavrin is checked here:
// its format on the page, and that it compiles and does what its tab says,
// built four ways: as shown through the compatibility layer, and in the
// standard form "Copy as Standard C++" gives with no layer at all, each
// with g++ and with clang++. All four builds must print the same.
#include "sample_case.h"
#include "sample_compiler.h"

#include "conditions_misc.inc"
#include "integers_arrays.inc"
#include "iterations_strings.inc"
#include "warnings.inc"

#include "content/topics.h"
#include "run/standard_form.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <array>
#include <map>
#include <memory>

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

// The four ways every listing is built.
struct Build {
    const char *label;
    const char *compiler; // "g++" or "clang++"
    bool standard;        // the standard form, no compatibility layer
};
constexpr std::array<Build, 4> kBuilds = {{
    {"g++, as shown", "g++", false},
    {"clang++, as shown", "clang++", false},
    {"g++, standard form", "g++", true},
    {"clang++, standard form", "clang++", true},
}};

struct Built {
    bool ok = false;
    QString output; // the compiler's messages
    QString binary; // the executable, when ok
};

// What a finished run left behind: its standard output and the files it
// was expected to write.
struct RunTrace {
    std::string out;
    std::map<std::string, std::string> files;
};

} // namespace

class SampleListings : public QObject
{
    Q_OBJECT

    // The compilers keep their scratch folders, and so the executables,
    // for as long as the test runs. Index 0 is g++, 1 clang++.
    std::array<std::unique_ptr<SampleCompiler>, 2> m_legacy;
    std::array<std::unique_ptr<SampleCompiler>, 2> m_standard;
    // Per build (index into kBuilds), per listing path.
    std::array<QHash<QString, Built>, kBuilds.size()> m_built;

    // Runs the build's executable on the scripted run in a scratch folder
    // of its own and checks what it prints and writes.
    void runOnce(const SampleRun &run, const QString &exe, const QString &label, RunTrace &trace)
    {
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
        QVERIFY2(p.waitForStarted(), qPrintable(label));
        p.write(run.input.data(), qint64(run.input.size()));
        p.closeWriteChannel();
        QVERIFY2(p.waitForFinished(20000), qPrintable(label + ": the sample did not finish"));
        trace.out = p.readAllStandardOutput().toStdString();
        const std::string &out = trace.out;

        std::size_t at = 0;
        for (const std::string &frag : run.expect) {
            const std::size_t found = out.find(frag, at);
            QVERIFY2(found != std::string::npos,
                     qPrintable(QStringLiteral("%1: missing (in order): [%2]\noutput:\n%3")
                                    .arg(label, QString::fromStdString(frag), QString::fromStdString(out))));
            at = found + frag.size();
        }
        for (const std::string &frag : run.absent)
            QVERIFY2(out.find(frag) == std::string::npos,
                     qPrintable(QStringLiteral("%1: unexpected: [%2]").arg(label, QString::fromStdString(frag))));

        for (const auto &[name, frags] : run.filesAfter) {
            QFile f(scratch.filePath(QString::fromStdString(name)));
            QVERIFY2(f.open(QIODevice::ReadOnly),
                     qPrintable(label + QStringLiteral(": no file ") + QString::fromStdString(name)));
            const std::string text = f.readAll().toStdString();
            trace.files[name] = text;
            std::size_t pos = 0;
            for (const std::string &frag : frags) {
                const std::size_t found = text.find(frag, pos);
                QVERIFY2(found != std::string::npos,
                         qPrintable(QStringLiteral("%1: %2 lacks [%3]")
                                        .arg(label, QString::fromStdString(name), QString::fromStdString(frag))));
                pos = found + frag.size();
            }
        }
    }

private slots:
    // Builds every listing the four ways up front, a few compilers at a
    // time; the tests below look at the results.
    void initTestCase()
    {
        const QString gxx = samples::findCompiler("g++");
        const QString clangxx = samples::findCompiler("clang++");
        QVERIFY2(!gxx.isEmpty(), "g++ is not on the search path; packaging/install-deps.sh installs it");
        QVERIFY2(!clangxx.isEmpty(),
                 "clang++ is not on the search path: every listing is also built with clang++; "
                 "packaging/install-deps.sh installs it (Debian package clang)");

        const QString compilers[2] = {gxx, clangxx};
        for (int c = 0; c < 2; ++c) {
            m_legacy[c] = std::make_unique<SampleCompiler>(compilers[c], SampleCompiler::Form::AsShown);
            m_standard[c] = std::make_unique<SampleCompiler>(compilers[c], SampleCompiler::Form::Standard);
            QVERIFY2(m_legacy[c]->prepare(),
                     qPrintable(compilers[c] + ": no scratch folder"));
            QVERIFY(m_standard[c]->prepare());
        }

        std::vector<samples::CompileJob> jobs;
        std::vector<std::pair<std::size_t, QString>> owners; // per job: build, listing
        std::vector<QString> binaries;
        for (const ListingFacts &facts : allListings()) {
            const QString path = QString::fromStdString(facts.path);
            const QString name = QString(path).replace(u'/', u'_').chopped(4);
            const QByteArray shown = shownBytes(facts.path);
            const QByteArray standard = run::standardForm(QString::fromLatin1(shown)).toLatin1();
            for (std::size_t b = 0; b < kBuilds.size(); ++b) {
                const int c = QLatin1String(kBuilds[b].compiler) == QLatin1String("clang++") ? 1 : 0;
                QString base;
                QStringList args;
                if (kBuilds[b].standard) {
                    base = m_standard[c]->writeSource(standard, name);
                    args = m_standard[c]->arguments(base);
                } else {
                    base = m_legacy[c]->writeSource(shown, name);
                    args = m_legacy[c]->arguments(base);
                }
                QVERIFY2(!base.isEmpty(), "cannot write to the scratch folder");
                jobs.push_back({compilers[c], args, false, {}});
                owners.emplace_back(b, path);
                binaries.push_back(base);
            }
        }
        // Two cores are enough to keep the whole harness within a few minutes.
        samples::runAll(jobs, std::clamp(QThread::idealThreadCount(), 2, 4));
        for (std::size_t j = 0; j < jobs.size(); ++j)
            m_built[owners[j].first].insert(owners[j].second,
                                           {jobs[j].ok, jobs[j].output, jobs[j].ok ? binaries[j] : QString()});

    }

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

    // Every listing builds all four ways. The standard forms draw exactly
    // the warnings recorded for them: the lessons a listing is about, and
    // the faults that are known and kept because the listings stay as
    // written.
    void builds_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("build");
        for (const ListingFacts &facts : allListings())
            for (std::size_t b = 0; b < kBuilds.size(); ++b)
                QTest::addRow("%s, %s", facts.path.c_str(), kBuilds[b].label)
                    << QString::fromStdString(facts.path) << int(b);
    }

    void builds()
    {
        QFETCH(QString, path);
        QFETCH(int, build);
        const Built built = m_built[std::size_t(build)].value(path);
        QVERIFY2(built.ok, qPrintable(QStringLiteral("does not build:\n") + built.output));
        if (!kBuilds[std::size_t(build)].standard)
            return;
        QStringList expected;
        for (const ExpectedWarning &w : expectedWarnings())
            if (w.path == path.toStdString() && w.compiler == kBuilds[std::size_t(build)].compiler)
                for (int i = 0; i < w.count; ++i)
                    expected << QString::fromStdString(w.option);
        QStringList warned = samples::warningOptions(built.output);
        warned.sort();
        expected.sort();
        QVERIFY2(warned == expected, qPrintable(QStringLiteral("warnings [%1], recorded [%2]:\n%3")
                                                    .arg(warned.join(u' '), expected.join(u' '), built.output)));
    }

    void runs_data()
    {
        QTest::addColumn<int>("row");
        const auto all = allRuns();
        for (std::size_t i = 0; i < all.size(); ++i)
            QTest::newRow(all[i].name.c_str()) << int(i);
    }

    // Each scripted run on all four builds: each prints what the tab says,
    // and all print (and write) exactly the same.
    void runs()
    {
        QFETCH(int, row);
        const SampleRun run = allRuns().at(std::size_t(row));
        const QString path = QString::fromStdString(run.path);
        RunTrace first;
        for (std::size_t b = 0; b < kBuilds.size(); ++b) {
            const QString label = QString::fromLatin1(kBuilds[b].label);
            const QString exe = m_built[b].value(path).binary;
            QVERIFY2(!exe.isEmpty(), qPrintable(QStringLiteral("%1 does not build (%2)").arg(path, label)));
            RunTrace trace;
            runOnce(run, exe, label, trace);
            if (QTest::currentTestFailed())
                return;
            if (b == 0) {
                first = trace;
                continue;
            }
            QVERIFY2(trace.out == first.out,
                     qPrintable(QStringLiteral("%1 prints otherwise than %2:\n%3\n---\n%4")
                                    .arg(label, QString::fromLatin1(kBuilds[0].label),
                                         QString::fromStdString(trace.out), QString::fromStdString(first.out))));
            QVERIFY2(trace.files == first.files,
                     qPrintable(label + QStringLiteral(" writes otherwise than ") + kBuilds[0].label));
        }
    }
};

QTEST_GUILESS_MAIN(SampleListings)
#include "tst_samples.moc"

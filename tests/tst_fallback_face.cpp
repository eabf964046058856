// The screens are measured in Liberation Sans. Where that face is missing,
// Qt falls back to another sans face, usually DejaVu Sans, which runs wider.
// The hub must still look right in it: every entry shows whole inside its
// rectangle, each topic name on the second line of its label as designed.
#include "support/testsupport.h"

#include "content/hub_entries.h"
#include "shell/caption_label.h"
#include "shell/controls.h"
#include "shell/fonts.h"
#include "shell/program.h"
#include "shell/screen.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QtTest>

namespace {
const QString kFallback = QStringLiteral("DejaVu Sans");
}

class FallbackFace : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!QFontDatabase::families().contains(kFallback))
            QSKIP("DejaVu Sans is not installed");
        // Before any face is chosen: the classic sans face falls back to
        // DejaVu Sans first, as on a system without Liberation Sans.
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), kFallback);
        prepareApplication();
        QCOMPARE(QFontInfo(fonts::sans(9.75, true)).family(), kFallback);
    }

    void hubEntriesFitTheirRectangles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown"); // the text drawn on the caption's last line
        QTest::addColumn<int>("lines");
        // A topic caption starts with more blanks than fit on a line.
        for (const ui::LabelItem &e : hubPage().entries) {
            const QString text = e.caption.trimmed();
            const bool topic = e.caption.startsWith(QString(20, u' '));
            QTest::newRow(qPrintable(text)) << QString::fromLatin1(e.name) << text << (topic ? 2 : 1);
        }
    }
    void hubEntriesFitTheirRectangles()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QFETCH(int, lines);
        Program p;
        p.start();
        testing::settle();
        auto *label = ui::member<ui::CaptionLabel>(p.registry().screen(ScreenId::Main), name);
        QVERIFY(label);
        QVERIFY(label->isVisible());
        QCOMPARE(QFontInfo(label->font()).family(), kFallback);

        const QStringList drawn = label->wrappedLines();
        QCOMPARE(drawn.size(), lines);
        for (int i = 0; i + 1 < lines; ++i)
            QVERIFY2(drawn[i].trimmed().isEmpty(), "the lines above the name hold only blanks");
        QCOMPARE(drawn.last().trimmed(), shown);
        const QString overflow = testing::textOverflow(label);
        QVERIFY2(overflow.isEmpty(), qPrintable(overflow));
    }
};

QTEST_MAIN(FallbackFace)
#include "tst_fallback_face.moc"

// A caption that would spill out of its rectangle is condensed just enough:
// the widest stretch that fits, never narrower than the narrowest allowed,
// and a caption that fits is left alone.
#include "shell/controls.h"
#include "shell/fonts.h"

#include <QtTest>

class Condense : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { fonts::installSubstitutes(); }

    void widestStretchThatFits_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<double>("widthShare"); // of the caption's width at full stretch
        QTest::addColumn<int>("lines");         // label height in lines
        QTest::addColumn<int>("maxLines");
        const QString oneLine = QStringLiteral("Frequently Asked Questions");
        const QString twoLines = QStringLiteral("A program can exist without any function called main");
        for (double share : {1.05, 0.99, 0.97, 0.93, 0.88, 0.84, 0.81, 0.70})
            QTest::addRow("one line at %.2f", share) << oneLine << share << 1 << 0;
        for (double share : {0.6, 0.55, 0.5, 0.45})
            QTest::addRow("two lines at %.2f", share) << twoLines << share << 2 << 0;
        // Room for two lines, yet held to one.
        for (double share : {0.95, 0.9, 0.75})
            QTest::addRow("held to one line at %.2f", share) << twoLines << share << 2 << 1;
    }
    void widestStretchThatFits()
    {
        QFETCH(QString, caption);
        QFETCH(double, widthShare);
        QFETCH(int, lines);
        QFETCH(int, maxLines);
        ui::CaptionLabel label;
        label.setFont(fonts::sans(8.25, true));
        label.setCaption(caption);
        const QFontMetricsF fm(label.font());
        label.resize(int(fm.horizontalAdvance(caption) * widthShare), int(fm.height() * lines) + 1);
        const bool fitsAsItIs = label.fits(label.font(), maxLines);

        label.condenseToFit(maxLines);

        QFont f = label.font();
        if (fitsAsItIs) {
            QCOMPARE(f.stretch(), int(QFont::AnyStretch));
            return;
        }
        const int chosen = f.stretch();
        QVERIFY(chosen >= ui::CaptionLabel::kNarrowestStretch && chosen <= 99);
        if (chosen > ui::CaptionLabel::kNarrowestStretch)
            QVERIFY2(label.fits(f, maxLines), "the chosen stretch fits");
        // Nothing wider fits: the caption is not condensed more than needed.
        for (int wider = chosen + 1; wider <= 99; ++wider) {
            f.setStretch(wider);
            QVERIFY2(!label.fits(f, maxLines), qPrintable(QStringLiteral("stretch %1 fits too").arg(wider)));
        }
    }
};

QTEST_MAIN(Condense)
#include "tst_condense.moc"

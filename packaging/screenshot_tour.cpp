// Renders Tavrin to PNG files, so the whole program can be seen at a
// glance:  tavrin-screenshot-tour <folder>
//
// Every screen and every tab; then the quiz with the verdict of a right and
// a wrong answer to every question and the score report on leaving; the
// findings of every exercise; and the practice pages before, during and
// after revealing their corrections. A message box is pictured over the
// frame as the learner sees it, with its title bar drawn above it.
#include "content/exercises.h"
#include "content/quiz_items.h"
#include "shell/controls.h"
#include "shell/fonts.h"
#include "shell/messages.h"
#include "shell/program.h"
#include "shell/screen.h"
#include "shell/tabbed_screen.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QTextStream>

namespace {

class Tour;

// Shows each message box for real, pictures it over the frame and closes it.
class BoxPicturer final : public messages::Presenter
{
public:
    explicit BoxPicturer(Tour &tour)
        : m_tour(tour)
    {
    }
    void present(const QString &text, const QString &title) override;
    // Names the pictures of the boxes that come next; numbered ones get
    // -1, -2, ... appended, one per box.
    void expect(const QString &name, bool numbered = false)
    {
        m_name = name;
        m_numbered = numbered;
        m_count = 0;
    }

private:
    Tour &m_tour;
    QString m_name = QStringLiteral("message");
    bool m_numbered = false;
    int m_count = 0;
};

class Tour
{
public:
    Tour(Program &program, const QString &folder)
        : m_program(program)
        , m_folder(folder)
    {
    }

    void save(const QString &name, const QPixmap &picture)
    {
        const QString file =
            QStringLiteral("%1/%2-%3.png").arg(m_folder).arg(++m_shot, 3, 10, QChar(u'0')).arg(name);
        picture.save(file);
        QTextStream(stdout) << file << '\n';
    }

    QPixmap frame()
    {
        QApplication::processEvents();
        return m_program.frame().grab();
    }

    void shot(const QString &name) { save(name, frame()); }

private:
    Program &m_program;
    QString m_folder;
    int m_shot = 0;
};

void BoxPicturer::present(const QString &text, const QString &title)
{
    QPixmap picture = m_tour.frame();
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.show();
    QApplication::processEvents();
    const QPixmap face = box.grab();
    box.hide();

    const QFont captionFont = fonts::sans(8.25, true);
    const int bar = QFontMetrics(captionFont).height() + 6;
    // A box wider or taller than the frame gets a margin around the frame.
    const QSize need(face.width() + 8, face.height() + bar + 8);
    if (need.width() > picture.width() || need.height() > picture.height()) {
        QPixmap larger(picture.size().expandedTo(need));
        larger.fill(QColor(96, 96, 96));
        QPainter(&larger).drawPixmap((larger.width() - picture.width()) / 2, (larger.height() - picture.height()) / 2,
                                     picture);
        picture = larger;
    }
    const QRect outer(QPoint((picture.width() - face.width()) / 2, (picture.height() - face.height() - bar) / 2),
                      QSize(face.width(), face.height() + bar));
    QPainter p(&picture);
    p.fillRect(outer.adjusted(-1, -1, 1, 1), Qt::black);
    p.fillRect(QRect(outer.topLeft(), QSize(outer.width(), bar)), QColor(0, 0, 128));
    p.setPen(Qt::white);
    p.setFont(captionFont);
    p.drawText(QRect(outer.topLeft() + QPoint(4, 0), QSize(outer.width() - 8, bar)), Qt::AlignVCenter, title);
    p.drawPixmap(outer.topLeft() + QPoint(0, bar), face);
    p.end();
    ++m_count;
    m_tour.save(m_numbered ? QStringLiteral("%1-%2").arg(m_name).arg(m_count) : m_name, picture);
}

// A left click on a text box, where its view receives it.
void clickBox(ui::TextBox *box)
{
    QWidget *view = box->viewport();
    const QPointF at = QRectF(view->rect()).center();
    const QPointF global = view->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &release);
}

QWidget *visibleMember(QWidget *root, const QString &name)
{
    for (QWidget *w : root->findChildren<QWidget *>(name))
        if (w->isVisibleTo(root))
            return w;
    return nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    // The offscreen platform cannot size real windows to their contents and
    // says so for every message box; the pictures do not depend on it.
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
        if (!message.contains(QLatin1String("propagateSizeHints")))
            previous(type, context, message);
    });
    QApplication app(argc, argv);
    prepareApplication();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("tour");
    QDir().mkpath(out);

    Program program;
    program.start();
    ScreenRegistry &registry = program.registry();
    Tour tour(program, out);
    BoxPicturer boxes(tour);
    messages::setPresenter(&boxes);

    // Every screen, every tab.
    for (int i = 0; i < kScreenCount; ++i) {
        const auto id = static_cast<ScreenId>(i);
        Screen *s = registry.show(id);
        const QString name = QString::fromLatin1(screenName(id));
        if (auto *tabbed = qobject_cast<TabbedScreen *>(s)) {
            for (int t = 1; t <= tabbed->tabStrip()->count(); ++t) {
                tabbed->tabStrip()->setSelected(t);
                tour.shot(QStringLiteral("%1-tab%2").arg(name).arg(t));
            }
            tabbed->tabStrip()->setSelected(1);
        } else {
            tour.shot(name);
        }
        registry.hide(id);
    }

    // The quiz, built afresh: every question answered right and wrong (the
    // odd-numbered ones wrong first, so the report shows a middle score),
    // then left, which brings up the report.
    registry.destroy(ScreenId::Quiz);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto *quizScreen = static_cast<TabbedScreen *>(registry.show(ScreenId::Quiz));
    for (int q = 0; q < quiz::kQuestions; ++q) {
        quizScreen->tabStrip()->setSelected(q + 1);
        const int right = quiz::quizItems()[std::size_t(q)].correct;
        const int wrong = right == 0 ? 1 : 0;
        const bool wrongFirst = q % 2 == 0;
        for (int option : wrongFirst ? std::array<int, 2>{wrong, right} : std::array<int, 2>{right, wrong}) {
            auto *button = ui::member<QRadioButton>(quizScreen->page(q), QStringLiteral("Option%1").arg(q + 1), option);
            if (!button)
                continue;
            boxes.expect(QStringLiteral("frm7-q%1-%2")
                             .arg(q + 1, 2, 10, QChar(u'0'))
                             .arg(option == right ? QStringLiteral("right") : QStringLiteral("wrong")));
            button->click();
        }
    }
    if (auto *back = qobject_cast<ui::CaptionLabel *>(visibleMember(quizScreen, QStringLiteral("lblExit")))) {
        boxes.expect(QStringLiteral("frm7-report"));
        back->click();
    }
    registry.hide(ScreenId::Main);

    // The findings of every exercise.
    auto *exercisesScreen = static_cast<TabbedScreen *>(registry.show(ScreenId::Pitfalls1));
    for (int t = 1; t <= exercisesScreen->tabStrip()->count(); ++t) {
        exercisesScreen->tabStrip()->setSelected(t);
        for (QPushButton *b : exercisesScreen->page(t - 1)->findChildren<QPushButton *>()) {
            boxes.expect(QStringLiteral("frmPitfalls1-tab%1-finding").arg(t), true);
            b->click();
        }
    }
    registry.hide(ScreenId::Pitfalls1);

    // The practice pages: before any reveal, after the first, after all.
    auto *practice = static_cast<TabbedScreen *>(registry.show(ScreenId::Pitfalls2));
    const auto &pages = exercises::practicePages();
    for (int t = 1; t <= practice->tabStrip()->count() && t <= int(pages.size()); ++t) {
        practice->tabStrip()->setSelected(t);
        const QString name = QStringLiteral("frmPitfalls2-tab%1").arg(t);
        tour.shot(name + QStringLiteral("-before"));
        int revealed = 0;
        for (const exercises::PracticeRow &row : pages[std::size_t(t - 1)].rows) {
            auto *segment = ui::member<ui::TextBox>(practice->page(t - 1), QString::fromLatin1(row.segmentBox));
            if (!segment)
                continue;
            clickBox(segment);
            if (++revealed == 1)
                tour.shot(name + QStringLiteral("-one-revealed"));
        }
        tour.shot(name + QStringLiteral("-all-revealed"));
    }
    registry.hide(ScreenId::Pitfalls2);

    messages::setPresenter(nullptr);
    return 0;
}

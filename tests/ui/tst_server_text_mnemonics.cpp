// Server text on tabs and buttons: Qt reads "&" there as the mark of a keyboard shortcut, so
// every such view shows the text as written and binds no key to it.

#include "support/fake_service.h"

#include "assistant/select_ai_assistant_controller.h"
#include "assistant/view/assistant_tab_view.h"
#include "assistant/view/square_recommend_list_panel.h"
#include "base/registry.h"
#include "paint/paint_recommend_list_controller.h"
#include "paint/view/paint_recommend_list_panel.h"

#include <QPushButton>
#include <QTabBar>
#include <QtTest>

namespace {
// A view of tabs built from the service's data; the last tab carries the hostile name.
struct Tabs {
    std::unique_ptr<QWidget> root;
    std::function<int()> count; // of the tabs on screen
    std::function<QString(int)> text;
    std::function<int()> current; // the tab chosen
};

using Build = std::function<Tabs(FakeService &f, const QString &hostile)>;

const std::vector<std::pair<const char *, Build>> &views()
{
    static const std::vector<std::pair<const char *, Build>> all{
        {"square categories", [](FakeService &f, const QString &hostile) {
             f.service.data.categories.back().name = hostile;
             Registry::put(new SelectAiAssistantController);
             auto panel = std::make_unique<SquareRecommendListPanel>();
             QTabBar *bar = panel->tabs()->tabBar();
             return Tabs{std::move(panel), [bar] { return bar->isVisible() ? bar->count() : 0; },
                         [bar](int i) { return bar->tabText(i); },
                         [bar] { return bar->currentIndex(); }};
         }},
        {"painting gallery categories", [](FakeService &f, const QString &hostile) {
             f.service.data.recommends.back().name = hostile;
             auto panel = std::make_unique<PaintRecommendListPanel>(Registry::put(new PaintRecommendListController));
             PaintRecommendListPanel *p = panel.get();
             // A shortcut presses a button at once and clicks it only later: a pressed tab counts.
             const auto chosen = [p] {
                 for (int i = 0; i < p->tabs().size(); ++i) {
                     if (p->tabs()[i]->isDown())
                         return i;
                 }
                 return p->currentIndex();
             };
             const auto count = [p] {
                 const QList<QPushButton *> all = p->tabs();
                 return int(std::count_if(all.begin(), all.end(), [](QWidget *t) { return t->isVisible(); }));
             };
             return Tabs{std::move(panel), count,
                         [p](int i) { return p->tabs()[i]->text(); }, chosen};
         }},
    };
    return all;
}
} // namespace

class TestServerTextMnemonics : public QObject
{
    Q_OBJECT
private slots:
    void shownAsWritten_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("hostile");
        for (size_t i = 0; i < views().size(); ++i) {
            const QString name = QString::fromLatin1(views()[i].first);
            QTest::newRow(qPrintable(name + QStringLiteral(", A&B"))) << int(i) << QStringLiteral("A&B");
            QTest::newRow(qPrintable(name + QStringLiteral(", &amp;"))) << int(i) << QStringLiteral("&amp;");
        }
    }
    void shownAsWritten()
    {
        QFETCH(int, view);
        QFETCH(QString, hostile);
        FakeService f;
        Tabs tabs = views()[size_t(view)].second(f, hostile);
        tabs.root->resize(1000, 600);
        tabs.root->show();
        tabs.root->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(tabs.root.get()));
        QTRY_VERIFY(tabs.count() > 1);
        const int last = tabs.count() - 1;
        QCOMPARE(tabs.text(last), QString(hostile).replace(QLatin1Char('&'), QStringLiteral("&&")));
        QCOMPARE(tabs.current(), 0);

        // The letter after "&" is no shortcut to that tab.
        const QChar letter = hostile.at(hostile.indexOf(QLatin1Char('&')) + 1);
        QTest::keyClick(tabs.root.get(), Qt::Key(letter.toUpper().unicode()), Qt::AltModifier);
        QCOMPARE(tabs.current(), 0);
    }
};

QTEST_MAIN(TestServerTextMnemonics)
#include "tst_server_text_mnemonics.moc"

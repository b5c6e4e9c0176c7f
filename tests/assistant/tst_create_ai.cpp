// Quick creation of an assistant: the page over its controller, against the local service.

#include "assistant/create_ai_controller.h"
#include "assistant/select_ai_assistant_controller.h"
#include "assistant/view/create_ai_page.h"
#include "base/durations.h"
#include "base/registry.h"
#include "config/app_setting_model.h"
#include "support/fake_service.h"
#include "support/widget_steps.h"
#include "ui/shell/shell_window.h"
#include "ui/widgets/ai_input_view.h"
#include "ui/widgets/new_ai_btn_view.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QtTest>

#include <memory>

using devserver::Reply;
using widget_steps::click;

namespace {
// Drives CreateAiPage over a FakeService, reached by navigating from an empty "/home" route to
// "/create_ai" with optional name and preference arguments. Init registers a
// SelectAiAssistantController and waits for its own list and the setting model's role templates.
// The tests check the refusal of empty boxes with their toast, the filling and enabling of the
// boxes, the column's width and gaps, and what a successful or failed creation does to the route,
// the toasts, the request body and the own list.
const QString kCreate = QStringLiteral("/api/v1/chat/create-assistant/");
const QString kOwn = QStringLiteral("/api/v1/user/get-my-aiassistants/");
} // namespace

class TestCreateAi : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<FakeService> m_fake;
    std::unique_ptr<ShellWindow> m_window;
    SelectAiAssistantController *m_select = nullptr;

    CreateAiPage *open(const QVariant &arguments = {})
    {
        // The route's third element registers CreateAiController lazily, so it is built only when
        // the page first asks for it.
        m_window = widget_steps::openWindow(
            {widget_steps::emptyRoute("/home"),
             {"/create_ai", [](const QVariant &) { return new CreateAiPage; },
              [] { Registry::lazyPut<CreateAiController>([] { return new CreateAiController; }); }}},
            QStringLiteral("/home"));
        // Navigating from "/home" gives a successful creation a page to return to.
        nav().toNamed(QStringLiteral("/create_ai"), arguments);
        return qobject_cast<CreateAiPage *>(m_window->router()->currentPage());
    }
    size_t requestsTo(const QString &path) { return m_fake->ai().requestsTo(path).size(); }

private slots:
    void initTestCase() { Durations::pageSlide = Durations::ms(0); }
    void init()
    {
        cleanup(); // Qt Test skips cleanup() after a failed init(): the old world goes first
        m_fake = std::make_unique<FakeService>();
        m_select = Registry::put(new SelectAiAssistantController);
        // Polls until the own list holds more than one entry and at least one role template has
        // loaded.
        QTRY_VERIFY(m_select->userCreateAssistantList.size() > 1 && m_fake->appSetting->roleTempList.size() > 0);
    }
    void cleanup()
    {
        m_window.reset();
        Navigator::install(nullptr);
        m_fake.reset();
    }

    void emptyBoxesAreRefusedWithTheirReason_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("preference");
        QTest::addColumn<QString>("toast");
        // The name is checked first, so with both boxes empty the toast asks for the name.
        QTest::newRow("both empty") << QString() << QString() << QStringLiteral("请输入名字");
        QTest::newRow("no name") << QString() << QStringLiteral("设定") << QStringLiteral("请输入名字");
        QTest::newRow("no role setting") << QStringLiteral("助手") << QString() << QStringLiteral("请输入角色设定");
    }
    void emptyBoxesAreRefusedWithTheirReason()
    {
        QFETCH(QString, name);
        QFETCH(QString, preference);
        QFETCH(QString, toast);
        CreateAiPage *page = open(QVariantMap{{"name", name}, {"preference", preference}});
        QVERIFY(page);
        QVERIFY(!page->createButton()->isEnable()); // the disabled look, still tappable
        click(page->createButton());
        // Exactly one toast, with the text chosen for that row.
        QCOMPARE(m_fake->feedback.toastTexts(), QStringList{toast});
        QCOMPARE(m_fake->feedback.toasts.front().type, 2);
        // Waits for anything in flight, so a zero count proves no create request was sent.
        QVERIFY(m_fake->awaitSentRequests());
        QCOMPARE(requestsTo(kCreate), size_t(0));
    }

    void argumentsFillTheBoxesAndTypingEnables()
    {
        CreateAiPage *page = open(QVariantMap{{"preference", QStringLiteral("你是一位厨师")}});
        QCOMPARE(page->preferenceInput()->text(), QStringLiteral("你是一位厨师"));
        // A name not passed in the arguments starts empty.
        QCOMPARE(page->nameInput()->text(), QString());
        QVERIFY(!page->createButton()->isEnable());
        // One typed character is enough to enable the button.
        QTest::keyClicks(page->nameInput()->lineEdit(), QStringLiteral("a"));
        QVERIFY(page->createButton()->isEnable());
        // Emptied without typing (as the clear icon does), the button follows.
        page->nameInput()->lineEdit()->clear();
        QVERIFY(!page->createButton()->isEnable());
    }

    // The column is 1000 wide and centred; in a window narrower than that (down to the
    // window's least width) it narrows to the page and nothing is out of sight.
    void theColumnFitsTheWindow_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("columnWidth");
        QTest::newRow("wide") << 1280 << 1000;
        // -1 marks the row where no fixed column width is expected.
        QTest::newRow("least") << ShellWindow::minimumWindowSize.width() << -1;
    }
    void theColumnFitsTheWindow()
    {
        QFETCH(int, windowWidth);
        QFETCH(int, columnWidth);
        CreateAiPage *page = open();
        m_window->resize(windowWidth, 700);
        // Waits for the page to fill the window's new width.
        QTRY_COMPARE(page->width(), windowWidth);
        auto *scroll = page->findChild<QScrollArea *>();
        QVERIFY(scroll);
        // The column is the widget that holds the name input.
        QWidget *column = page->nameInput()->parentWidget();
        // The column's rectangle in the scroll viewport's coordinates.
        const QRect shown(column->mapTo(scroll->viewport(), QPoint(0, 0)), column->size());
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
        QVERIFY2(shown.left() >= 0 && shown.right() < scroll->viewport()->width(),
                 qPrintable(QStringLiteral("%1 to %2").arg(shown.left()).arg(shown.right())));
        if (columnWidth > 0) {
            QCOMPARE(column->width(), columnWidth);
            // Both side margins agree within a pixel: in a 1264-wide viewport a 1000-wide column
            // starts at 132 and ends at 1131, leaving 132 on the right.
            QVERIFY(qAbs(shown.left() - (scroll->viewport()->width() - shown.right() - 1)) <= 1);
        } else {
            // Allows up to 4 pixels of slack against the viewport's width.
            QVERIFY(column->width() >= scroll->viewport()->width() - 4);
        }
    }

    // A window taller than the column keeps the column's gaps as they are seen: the spare
    // height stays below the button.
    void theGapsKeepTheirSizeInATallWindow()
    {
        CreateAiPage *page = open();
        m_window->resize(1280, 1200);
        QTRY_VERIFY(page->height() > 1100);
        // bottom() is one past the widget's last row, so bottom-to-top differences are the visible
        // gaps.
        const auto top = [page](QWidget *w) { return w->mapTo(page, QPoint(0, 0)).y(); };
        const auto bottom = [&](QWidget *w) { return top(w) + w->height(); };
        // The input's title is its first direct QLabel child.
        const auto title = [](AiInputView *input) { return input->findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly); };
        AiInputView *name = page->nameInput();
        AiInputView *preference = page->preferenceInput();
        QVERIFY(title(name) && title(preference));
        QCOMPARE(top(name->field()) - bottom(title(name)), 10);
        QCOMPARE(top(title(preference)) - bottom(name->field()), 20);
        QCOMPARE(top(preference->field()) - bottom(title(preference)), 10);
        QCOMPARE(top(page->createButton()) - bottom(preference->field()), 48);
        QVERIFY(page->height() - bottom(page->createButton()) > 30); // the spare room lies under the button
    }

    void aCreationClosesThePageAndReloadsTheOwnList()
    {
        // Scripted before the page opens so the create call succeeds with id 77.
        m_fake->ai().script(kCreate, Reply::envelope(200, QStringLiteral("ok"), Json{{"id", 77}, {"name", " "}}));
        // Kept to show that creation does not change the chosen assistant.
        const auto current = m_fake->appSetting->curAssistant();
        const size_t ownLoads = requestsTo(kOwn);
        // A name of a single space counts as filled: the button is enabled and the space is sent
        // as it is.
        CreateAiPage *page = open(QVariantMap{{"name", QStringLiteral(" ")}, {"preference", QStringLiteral("你是一位厨师")}});
        QVERIFY(page->createButton()->isEnable());
        click(page->createButton());
        QTRY_COMPARE(m_window->router()->currentRoute(), QStringLiteral("/home"));
        QCOMPARE(m_fake->feedback.toastTexts(), QStringList{QStringLiteral("创建成功")});
        // The loading indicator appeared once and is hidden again after the reply.
        QCOMPARE(m_fake->feedback.loadingShown.size(), qsizetype(1));
        QVERIFY(!m_fake->feedback.loadingVisible);
        // The first create request's body parsed as JSON.
        const auto body = m_fake->ai().requestsTo(kCreate).front().json();
        QCOMPARE(body, std::optional<Json>(Json({{"name", " "}, {"prompt", "你是一位厨师"}}))); // as typed
        // The own list is reloaded once after the creation.
        QTRY_COMPARE(requestsTo(kOwn), ownLoads + 1);
        QCOMPARE(m_fake->appSetting->curAssistant(), current); // not selected
    }

    void aFailedCreationKeepsBothTexts()
    {
        m_fake->ai().script(kCreate, Reply::envelope(500, QStringLiteral("名称重复")));
        CreateAiPage *page = open(QVariantMap{{"name", QStringLiteral("助手")}, {"preference", QStringLiteral("设定")}});
        click(page->createButton());
        // The toast shows the failure text, not the server's message.
        QTRY_COMPARE(m_fake->feedback.toastTexts(), QStringList{QStringLiteral("创建失败")});
        // A failed creation leaves the page open on its own route.
        QCOMPARE(m_window->router()->currentRoute(), QStringLiteral("/create_ai"));
        QCOMPARE(page->nameInput()->text(), QStringLiteral("助手"));
        QCOMPARE(page->preferenceInput()->text(), QStringLiteral("设定"));
    }
};

QTEST_MAIN(TestCreateAi)
#include "tst_create_ai.moc"

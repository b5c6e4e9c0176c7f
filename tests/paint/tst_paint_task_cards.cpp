/*
 * Tests the paint task cards and how their state decides what they show. It covers the card body
 * (PaintChatAiItemView), the hoverable row with its menu (PaintChatMsgWidget), and the scrolling
 * pane (NewHomePaintConversationListView with its PaintTaskListView), all against a FakeService on
 * loopback. init gives each test a fresh service, a saved session and a newly registered
 * HomePaintChatController, and cleanup logs out and drops the service. Bodies built by body()
 * record button clicks in m_actions and retries in m_retries, so tests can check the callbacks.
 * Tests that need a loaded picture wait on the chat list's changed notifier, which fires as the
 * card's image state changes.
 */
#include "account/user_utils.h"
#include "base/durations.h"
#include "base/registry.h"
#include "model/account/user_info_model.h"
#include "paint/home_paint_chat_controller.h"
#include "paint/view/new_home_paint_conversation_list_view.h"
#include "paint/view/paint_chat_ai_item_view.h"
#include "paint/view/paint_chat_msg_widget.h"
#include "paint/view/paint_task_list_view.h"
#include "support/fake_service.h"
#include "support/widget_steps.h"
#include "ui/markdown/markdown_text_block.h"
#include "ui/markdown/markdown_view.h"
#include "ui/widgets/ink_well.h"
#include "ui/widgets/ink_well_icon.h"
#include "ui/widgets/loading_image_view.h"

#include <QGlyphRun>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QScrollBar>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QtTest>

namespace {
using Card = HomePaintChatController::Card;

// Every field is fixed so tests can assert exact results. For example, parameters "--ar 16:9" on a
// 400 px body give a placeholder 400 * 9 / 16 = 225 high, and progress "42%" appears in the
// in-progress placeholder text.
Card card(const char *status, const char *action = "IMAGINE")
{
    auto c = std::make_shared<DrawPicChatModel>();
    // The hover checks compare against this task id, and the shorten buttons' custom ids embed it.
    c->taskId = QStringLiteral("1700");
    c->id = QStringLiteral("9");
    c->status = QString::fromLatin1(status);
    c->action = QString::fromLatin1(action);
    c->showPrompt = QStringLiteral("一只猫 --ar 16:9");
    c->textPrompt = QStringLiteral("一只猫");
    c->parameters = QStringLiteral("--ar 16:9");
    c->progress = QStringLiteral("42%");
    return c;
}

// Only label and customId are set; a test that wants the emoji form copies the label into emoji
// itself.
MidjourneyButtonsInfo button(const QString &label, const QString &customId)
{
    MidjourneyButtonsInfo b;
    b.label = label;
    b.customId = customId;
    return b;
}

// Matches on accessible name and skips hidden widgets, because a rebuilt card hides the chip it
// replaced while both can still be children. Returns the first match, or nullptr.
QWidget *chip(QWidget *root, const QString &text)
{
    for (QWidget *w : root->findChildren<QWidget *>(QStringLiteral("paintButton")))
        if (w->accessibleName() == text && w->isVisible())
            return w;
    return nullptr;
}

// The shown widget of type T (and name), if any: a rebuilt body hides what it replaced.
template <class T>
T *shownChild(QWidget *root, const QString &name = {})
{
    // findChildren searches all descendants, so a widget nested in sub-layouts is found too.
    for (T *w : root->findChildren<T *>(name))
        if (w->isVisible())
            return w;
    return nullptr;
}

// The shown text block whose text holds `text`, if any.
MarkdownTextBlock *textBlock(QWidget *root, const QString &text)
{
    // Returns the first visible block whose plain text contains the text, so a search string that
    // is unique in the card is enough to find its block.
    for (MarkdownTextBlock *block : root->findChildren<MarkdownTextBlock *>())
        if (block->isVisible() && block->toPlainText().contains(text))
            return block;
    return nullptr;
}

// Unlike chip, hidden chips count too, in findChildren order, so an empty list means no chip
// exists at all, and comparisons against it depend on that order.
QStringList chipTexts(QWidget *root)
{
    QStringList out;
    for (QWidget *w : root->findChildren<QWidget *>(QStringLiteral("paintButton")))
        out << w->accessibleName();
    return out;
}
} // namespace

// Each private slot runs between init and cleanup, so no card, view or recorded call carries over
// from one test to the next.
class TestPaintTaskCards : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeService> m_fake;
    // Handed to Registry::put in init and never deleted by the test; every view and row is built
    // against it.
    HomePaintChatController *m_paint = nullptr;
    // One button click as the body's action callback reported it.
    struct Action {
        QString customId;
        bool isModal;
    };
    // Cleared in init, so sizes are per test.
    std::vector<Action> m_actions;
    std::vector<Card> m_retries;

    // Builds a 400 px wide body and wires its two callbacks into m_actions and m_retries; the
    // callback's last string argument is ignored. The returned pointer owns the view until the
    // test ends.
    std::unique_ptr<PaintChatAiItemView> body(const Card &c)
    {
        auto view = std::make_unique<PaintChatAiItemView>(
            c, 400,
            [this](const Card &, const QString &customId, bool isModal, const QString &) {
                m_actions.push_back({customId, isModal});
            },
            [this](const Card &card) { m_retries.push_back(card); }, m_paint);
        // Shown at once because the helpers filter by isVisible, which is false for a widget never
        // shown.
        view->show();
        return view;
    }
    // Waits on the list's change signal until `card` reads `status` with its picture shown.
    bool waitForPicture(const Card &card)
    {
        // One 10 s budget for the whole wait. Each pass waits for the next change or for the time
        // that remains, then re-checks, and the result is false only if the card never reaches
        // SUCCESS with its image loaded.
        QDeadlineTimer deadline(10000);
        while (!(card->status == QLatin1String("SUCCESS") && card->imageLoaded) && !deadline.hasExpired()) {
            QSignalSpy changed(m_paint->drawPicChatList.notifier(), &RxNotifier::changed);
            // The max keeps the wait at least 1 ms when the remaining time has reached zero.
            changed.wait(int(std::max<qint64>(1, deadline.remainingTime())));
        }
        return card->status == QLatin1String("SUCCESS") && card->imageLoaded;
    }
    // A picture the local service serves.
    QString servedImage() { return m_fake->ai().origin() + m_fake->service.data.addImage("p.png", 64, 36, 5); }

private slots:
    // The session is saved after the user cache is reset and before the controller is created and
    // registered, so the controller starts with a logged-in user holding token "tok-1".
    void init()
    {
        m_fake = std::make_unique<FakeService>();
        UserUtils::resetCacheForTest();
        UserUtils::saveSession(LoginInfoModel{1, QStringLiteral("tok-1"), QString()});
        m_paint = Registry::put(new HomePaintChatController);
        m_actions.clear();
        m_retries.clear();
    }
    // Logs out before the service goes away; the registered controller is not removed here.
    void cleanup()
    {
        UserUtils::logout();
        m_fake.reset();
    }

    // Each status leads to one of four bodies: the waiting placeholder text, the progress text, a
    // failure note, or none of these.
    void statusChoosesTheBody_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("placeholderText"); // empty: no placeholder
        QTest::addColumn<bool>("failureNote");
        QTest::newRow("request") << "API_REQUEST" << "(中途离开页面不会停止作品生成)" << false;
        QTest::newRow("submitted") << "SUBMITTED" << "(中途离开页面不会停止作品生成)" << false;
        QTest::newRow("not start") << "NOT_START" << "(中途离开页面不会停止作品生成)" << false;
        // An empty status gets the same waiting placeholder as the submitted states.
        QTest::newRow("empty") << "" << "(中途离开页面不会停止作品生成)" << false;
        QTest::newRow("failure") << "FAILURE" << "" << true;
        QTest::newRow("in progress") << "IN_PROGRESS" << "当前进度42%" << false;
        QTest::newRow("not started") << "NOT_STARTED" << "当前进度42%" << false;
        QTest::newRow("modal") << "MODAL" << "当前进度42%" << false;
        // A status outside the known set gets no placeholder, no failure note and, as checked
        // last, no prompt view.
        QTest::newRow("unknown") << "CANCEL" << "" << false;
    }
    void statusChoosesTheBody()
    {
        QFETCH(QString, status);
        QFETCH(QString, placeholderText);
        QFETCH(bool, failureNote);
        // card takes a C string, so the column value goes through Latin-1.
        const Card c = card(status.toLatin1().constData());
        auto view = body(c);
        auto *placeholder = view->findChild<LoadingImageView *>();
        // A placeholder must exist exactly when the row expects placeholder text.
        QCOMPARE(placeholder != nullptr, !placeholderText.isEmpty());
        if (placeholder) {
            QCOMPARE(placeholder->shownText(), placeholderText);
            QCOMPARE(placeholder->height(), 225); // 16:9 of the 400 px content, kept on the card
            // The computed height is also written back onto the card, as a double.
            QCOMPARE(c->placeholderHeight, 225.0);
        }
        bool failed = false;
        // Any one label carrying the failure text is enough.
        for (QLabel *l : view->findChildren<QLabel *>())
            failed = failed || l->text() == QStringLiteral("作品生成失败");
        QCOMPARE(failed, failureNote);
        // Every status except the unknown one keeps a prompt view.
        QCOMPARE(view->findChild<MarkDownView *>() != nullptr, status != QLatin1String("CANCEL"));
    }

    void promptLineWithoutAPrompt()
    {
        const Card c = card("SUBMITTED", "UPSCALE");
        c->showPrompt.clear();
        auto view = body(c);
        // With no prompt, the line holds only the task id and the action, with its exact spacing,
        // trailing spaces included.
        QCOMPARE(view->findChild<MarkDownView *>()->text(), QStringLiteral("任务1700  (UPSCALE)  "));

        // A shorten card's proposals begin on the line right under the prompt.
        const Card shorten = card("IN_PROGRESS", "SHORTEN");
        // A single keycap proposal that should join the prompt's paragraph.
        shorten->description = QStringLiteral("1️⃣ 猫");
        auto shortView = body(shorten);
        MarkdownTextBlock *prompt = nullptr;
        // Retried, since the text block may appear only after the view has been shown.
        QTRY_VERIFY((prompt = textBlock(shortView.get(), QStringLiteral("一只猫"))));
        QCOMPARE(shortView->findChildren<MarkdownTextBlock *>().size(), qsizetype(1)); // no blank line between
        const QTextLayout *lines = prompt->document()->begin().layout();
        QCOMPARE(lines->lineCount(), 2);
        // Trimmed because the first line may end with the break or a space.
        QCOMPARE(prompt->toPlainText().mid(lines->lineAt(0).textStart(), lines->lineAt(0).textLength()).trimmed(),
                 QStringLiteral("一只猫 --ar 16:9"));
        QCOMPARE(prompt->toPlainText().mid(lines->lineAt(1).textStart()), QStringLiteral("1️⃣ 猫"));
        QVERIFY(!shortView->findChild<LoadingImageView *>()); // the dots stand in for shorten tasks
    }

    // Numbered proposals keep their keycaps whole: a describe card's text draws each as one
    // glyph, and a shorten card's number buttons are as wide as any other emoji button.
    void keycapsAreOneGlyph()
    {
        const Card described = card("SUCCESS");
        // Keycaps start paragraphs and also sit inside one, and "#️⃣" is a keycap too.
        described->showPrompt = QStringLiteral("1️⃣ a misty harbour\n\n2️⃣ soft light #️⃣");
        auto view = body(described);
        for (const QString &keycap : {QStringLiteral("1️⃣"), QStringLiteral("2️⃣"), QStringLiteral("#️⃣")}) {
            MarkdownTextBlock *block = nullptr;
            QTRY_VERIFY((block = textBlock(view.get(), keycap)));
            const QTextBlock paragraph = block->document()->begin();
            // Each keycap appears once in this text, so indexOf finds its only place.
            const int at = int(block->toPlainText().indexOf(keycap));
            qsizetype glyphs = 0;
            // Summing glyph indexes across all runs of the keycap's characters counts the glyphs
            // drawn. A keycap is a base character, a variation selector and a combining keycap
            // mark, and the test expects them all to form one glyph.
            for (const QGlyphRun &run : paragraph.layout()->glyphRuns(at, int(keycap.size())))
                glyphs += run.glyphIndexes().size();
            QVERIFY2(glyphs == 1, qPrintable(QStringLiteral("%1: %2 glyphs").arg(keycap).arg(glyphs)));
        }

        const Card shorten = card("SUCCESS", "SHORTEN");
        // A keycap button next to an emoji button that is not a keycap; both labels are copied
        // into emoji below, so both render as emoji buttons.
        shorten->buttons = {button("1️⃣", "MJ::Job::PromptAnalyzer::1700::1"),
                            button("\U0001F504", "MJ::Job::PromptAnalyzer::1700::2")};
        for (MidjourneyButtonsInfo &b : shorten->buttons)
            b.emoji = b.label;
        auto shortView = body(shorten);
        QWidget *one = chip(shortView.get(), QStringLiteral("1️⃣"));
        QWidget *other = chip(shortView.get(), QStringLiteral("\U0001F504"));
        QVERIFY(one && other);
        // Equal widths mean the keycap button is not widened by its extra code points.
        QCOMPARE(one->width(), other->width());
    }

    void retryResubmitsAsAUserClicks()
    {
        const Card c = card("FAILURE");
        auto view = body(c);
        // A failure body's first InkWell is taken as the retry control.
        auto *retry = view->findChildren<InkWell *>().value(0);
        QVERIFY(retry);
        widget_steps::click(retry);
        QCOMPARE(m_retries.size(), size_t(1));
        // Compares shared pointers, so the callback must hand back the very card, not a copy.
        QCOMPARE(m_retries[0], c);
    }

    // Buttons wait for the drawn image and vanish once the task is a day old.
    void buttonsNeedTheImageAndAFreshTask_data()
    {
        // -1 leaves createdAt unset, which the test expects to behave like a task made today.
        QTest::addColumn<int>("ageDays");
        QTest::addColumn<bool>("shown");
        QTest::newRow("made here") << -1 << true;
        QTest::newRow("today") << 0 << true;
        QTest::newRow("yesterday") << 1 << false;
    }
    void buttonsNeedTheImageAndAFreshTask()
    {
        QFETCH(int, ageDays);
        QFETCH(bool, shown);
        const Card c = card("SUCCESS");
        c->imageUrl = servedImage();
        c->buttons = {button("U1", "MJ::JOB::upsample::1::h"), button("V1", "MJ::JOB::variation::1::h")};
        // ISO date in local time, ageDays before now.
        if (ageDays >= 0)
            c->createdAt = QDateTime::currentDateTime().addDays(-ageDays).toString(Qt::ISODate);
        // Created before the body so the change fired by the image load cannot be missed.
        QSignalSpy refreshed(m_paint->drawPicChatList.notifier(), &RxNotifier::changed);
        auto view = body(c);
        QVERIFY(chipTexts(view.get()).isEmpty()); // "图片加载中" first
        QVERIFY(view->findChild<LoadingImageView *>());
        // Waits for one change, for at most QSignalSpy's default timeout.
        QVERIFY(refreshed.wait());
        QVERIFY(c->imageLoaded);
        QVERIFY(!c->showPlaceholder);
        QVERIFY(c->imageHeight > 0);
        // Once loaded, the placeholder height follows the real image height.
        QCOMPARE(c->placeholderHeight, c->imageHeight);
        // Rebuilds from the card's updated state; before this the chips counted above stay absent.
        view->sync();
        // The U1 and V1 buttons show display names, not their raw labels; a day-old task shows
        // none.
        QCOMPARE(chipTexts(view.get()), shown ? QStringList({"选中1", "变换1"}) : QStringList());
        if (!shown)
            return;
        // Clicks every chip with that name; exactly one action must result.
        for (QWidget *w : view->findChildren<QWidget *>(QStringLiteral("paintButton"))) {
            if (w->accessibleName() == QStringLiteral("选中1"))
                widget_steps::click(w);
        }
        QCOMPARE(m_actions.size(), size_t(1));
        QCOMPARE(m_actions[0].customId, QStringLiteral("MJ::JOB::upsample::1::h"));
        // Upsample is reported as not modal.
        QVERIFY(!m_actions[0].isModal);
    }

    // Once drawn, the image area is as high as the picture fitted to the card's width,
    // whatever height the placeholder had from the task's parameters.
    void pictureAreaTakesThePicturesHeight_data()
    {
        // The expected height is 400 * picture height / picture width, with the ratio parameter
        // ignored. 64x36 gives 225, 64x64 gives 400, and 36x64 gives 400 * 64 / 36 = 711 after
        // truncation.
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("height");
        QTest::newRow("no ratio, wide picture") << QString() << QSize(64, 36) << 225;
        QTest::newRow("ratio as drawn") << QStringLiteral("--ar 16:9") << QSize(64, 36) << 225;
        QTest::newRow("tall ratio, square picture") << QStringLiteral("--ar 9:16") << QSize(64, 64) << 400;
        QTest::newRow("square ratio, tall picture") << QStringLiteral("--ar 1:1") << QSize(36, 64) << 711;
    }
    void pictureAreaTakesThePicturesHeight()
    {
        QFETCH(QString, parameters);
        QFETCH(QSize, picture);
        QFETCH(int, height);
        const Card c = card("SUCCESS");
        c->parameters = parameters;
        c->imageUrl =
            m_fake->ai().origin() + m_fake->service.data.addImage("r.png", picture.width(), picture.height(), 3);
        QSignalSpy refreshed(m_paint->drawPicChatList.notifier(), &RxNotifier::changed);
        auto view = body(c);
        QVERIFY(refreshed.wait());
        QVERIFY(c->imageLoaded);
        QCOMPARE(c->imageHeight, double(height));
        QCOMPARE(c->placeholderHeight, double(height));
        view->sync();
        // Retried because the image widget may replace the placeholder later; shownChild skips the
        // hidden placeholder.
        QTRY_VERIFY(shownChild<QWidget>(view.get(), QStringLiteral("paintImage")));
        QVERIFY(!shownChild<LoadingImageView>(view.get()));
        QWidget *area = shownChild<QWidget>(view.get(), QStringLiteral("paintImageArea"));
        QWidget *image = shownChild<QWidget>(view.get(), QStringLiteral("paintImage"));
        QVERIFY(area);
        // The area may resize after the image widget appears, hence the retry.
        QTRY_COMPARE(area->height(), height);
        QCOMPARE(image->height(), height);
    }

    // The URL points at an image the service does not serve. The load ends with the placeholder
    // off and imageLoaded false, and the buttons stay hidden even after sync.
    void brokenImageKeepsButtonsHidden()
    {
        const Card c = card("SUCCESS");
        c->imageUrl = m_fake->ai().origin() + QStringLiteral("/media/none.png");
        c->buttons = {button("U1", "MJ::JOB::upsample::1::h")};
        QSignalSpy refreshed(m_paint->drawPicChatList.notifier(), &RxNotifier::changed);
        auto view = body(c);
        QVERIFY(refreshed.wait());
        QVERIFY(!c->showPlaceholder);
        QVERIFY(!c->imageLoaded);
        view->sync();
        QVERIFY(chipTexts(view.get()).isEmpty());
    }

    void hoverAndMenuEntries()
    {
        const Card c = card("SUCCESS");
        // Empty callbacks: this test only hovers and reads menu entries.
        PaintChatMsgWidget row(c, 400, m_paint, {}, {});
        row.show();
        // A row is hovered only when sync receives its own task id; an empty id leaves it plain.
        row.sync(QString());
        QVERIFY(!row.isHovered());
        QVERIFY(!row.menuButton()->isVisible());
        QTest::mouseMove(&row, QPoint(20, 20));
        // Moving the pointer onto the row sets the controller's hover id, which the row only picks
        // up at the next sync.
        QTRY_COMPARE(m_paint->hoverTaskId(), QStringLiteral("1700"));
        row.sync(m_paint->hoverTaskId());
        QVERIFY(row.isHovered());
        QVERIFY(row.menuButton()->isVisible());
        // menuEntries depends only on the card: without an imageUrl only delete is offered, and
        // any imageUrl adds save and copy in front, without loading it.
        QCOMPARE(PaintChatMsgWidget::menuEntries(*c), QStringList{"删除信息"});
        c->imageUrl = QStringLiteral("http://127.0.0.1/x.png");
        QCOMPARE(PaintChatMsgWidget::menuEntries(*c), (QStringList{"保存图片", "复制图片", "删除信息"}));

        // A placeholder card has no task id and is never hovered.
        const Card placeholder = card("API_REQUEST");
        // With an empty task id, a sync with the empty hover id must still not mark the row
        // hovered.
        placeholder->taskId.clear();
        PaintChatMsgWidget other(placeholder, 400, m_paint, {}, {});
        other.sync(QString());
        QVERIFY(!other.isHovered());
    }

    // The card's menu as a user opens it: its entries in order, each 48 high.
    void menuEntriesAre48High_data()
    {
        QTest::addColumn<bool>("picture");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("no picture") << false << QStringList{"删除信息"};
        QTest::newRow("picture") << true << QStringList{"保存图片", "复制图片", "删除信息"};
    }
    void menuEntriesAre48High()
    {
        QFETCH(bool, picture);
        QFETCH(QStringList, entries);
        const Card c = card("SUCCESS");
        if (picture)
            c->imageUrl = servedImage();
        PaintChatMsgWidget row(c, 400, m_paint, {}, {});
        row.show();
        // Waits for exposure so the mouse move reaches the row.
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        QTest::mouseMove(&row, QPoint(20, 20));
        QTRY_COMPARE(m_paint->hoverTaskId(), QStringLiteral("1700"));
        row.sync(m_paint->hoverTaskId());
        widget_steps::click(row.menuButton());
        QPointer<QMenu> menu;
        // The menu pops up asynchronously. The QPointer turns null when the menu is deleted, which
        // the final check needs after Escape.
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        QStringList shown;
        for (QAction *action : menu->actions()) {
            // A label belongs to an entry when its centre lies in that entry's rectangle, so the
            // texts come out in action order.
            const QRect entry = menu->actionGeometry(action);
            QCOMPARE(entry.height(), 48);
            // Labels with empty text are skipped.
            for (QLabel *label : menu->findChildren<QLabel *>()) {
                if (!label->text().isEmpty() && entry.contains(label->mapTo(menu.data(), label->rect().center())))
                    shown << label->text();
            }
        }
        QCOMPARE(shown, entries);
        QTest::keyClick(menu.data(), Qt::Key_Escape);
        QTRY_VERIFY(!menu);
    }

    void followUpButtonMakesACardWithItsPicture()
    {
        // Shortens the poll interval to 10 ms for as long as fast lives.
        ScopedDuration fast(Durations::paintPoll, std::chrono::milliseconds(10));
        // The service finishes a draw on the second poll.
        m_fake->service.aiModel.drawPollsToFinish = 2;
        NewHomePaintConversationListView pane(m_paint, {});
        pane.resize(880, 800);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        m_paint->sendImageInfo(QStringLiteral("海边的灯塔"), QStringLiteral("--q 1 --ar 16:9"), {}, {}, {});
        // The new card is inserted at index 0, the newest, and gets its task id only after the
        // submit reply.
        QTRY_VERIFY(!m_paint->drawPicChatList.isEmpty() && !m_paint->drawPicChatList.at(0)->taskId.isEmpty());
        const Card grid = m_paint->drawPicChatList.at(0);
        QVERIFY(waitForPicture(grid));
        QTRY_VERIFY(chip(pane.list(), QStringLiteral("选中1")));

        // The pointer rests on the card while the new card comes in under it.
        QTest::mouseMove(chip(pane.list(), QStringLiteral("选中1")));
        // The pointer stays on the grid card, so the hover id stays on it while the new card is
        // added.
        QTRY_COMPARE(m_paint->hoverTaskId(), grid->taskId);
        // A poll reply still under way rebuilds the card, so the chip is found again where the user clicks.
        QWidget *u1 = nullptr;
        QTRY_VERIFY((u1 = chip(pane.list(), QStringLiteral("选中1"))));
        QTest::mouseClick(u1, Qt::LeftButton);
        // The click adds a second card, again at index 0, this time with action UPSCALE.
        QTRY_COMPARE(m_paint->drawPicChatList.size(), 2);
        QTRY_VERIFY(!m_paint->drawPicChatList.at(0)->taskId.isEmpty());
        const Card upscale = m_paint->drawPicChatList.at(0);
        QCOMPARE(upscale->action, QStringLiteral("UPSCALE"));
        QVERIFY(waitForPicture(upscale));
        QTRY_VERIFY(chip(pane.list(), QStringLiteral("强变化")));

        // The new card sits at the bottom of the pane, in view, with its picture at the card's width.
        PaintChatMsgWidget *newest = pane.list()->rows().last();
        // The served picture fitted to the card's width: 520 * 288 / 512 = 292 in integer
        // arithmetic.
        QCOMPARE(newest->findChild<QWidget *>(QStringLiteral("paintImage"))->height(), 520 * 288 / 512);
        QWidget *viewport = pane.list()->viewport();
        // The row's rectangle in viewport coordinates; the failure message prints it along with
        // the viewport and content heights.
        const QRect shown(newest->mapTo(viewport, QPoint()), newest->size());
        QTRY_VERIFY2(viewport->rect().intersects(shown), qPrintable(QStringLiteral("%1,%2 %3x%4 in %5 of %6")
            .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height()).arg(viewport->height())
            .arg(pane.list()->widget()->height())));
    }

    // Hundreds of cards: rows exist only near the viewport, in the list's order, and follow
    // the scroll both ways; a card changed while out of view shows its change when back; a
    // picture that loads redraws its own card only.
    void rowsFollowTheScroll()
    {
        std::vector<Card> cards;
        // 300 cards with task ids 5000 to 5299, all failed so none loads a picture.
        for (int i = 0; i < 300; ++i) {
            Card c = card("FAILURE");
            c->taskId = QString::number(5000 + i);
            c->showPrompt = QStringLiteral("第%1张").arg(i); // index 0 is the newest
            cards.push_back(c);
        }
        // The second newest card, later finished so it loads a picture.
        const Card pictured = cards[1];
        // Assigned before the pane exists, so the pane starts from the full list.
        m_paint->drawPicChatList.assignAll(cards);
        NewHomePaintConversationListView pane(m_paint, {});
        pane.resize(880, 800);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        PaintTaskListView *list = pane.list();
        const auto promptOf = [](PaintChatMsgWidget *row) {
            return row->findChild<MarkDownView *>(QStringLiteral("paintPrompt"))->text();
        };
        // Rows top to bottom are consecutive cards, oldest first, without gaps or overlaps.
        const auto rowsInOrder = [&] {
            const QList<PaintChatMsgWidget *> rows = list->rows();
            for (qsizetype i = 0; i < rows.size(); ++i) {
                // Finds the row's card in the list and checks that its prompt shows the card's
                // current text, that the row above holds the next older card, and that it starts
                // 20 px below that row. geometry().bottom() is y + height - 1, so a row at y 0
                // that is 100 high puts the next at 120.
                const auto at = std::find(cards.begin(), cards.end(), rows[i]->card()) - cards.begin();
                if (promptOf(rows[i]) != cards[size_t(at)]->showPrompt)
                    return false;
                if (i > 0 && (rows[i - 1]->card() != cards[size_t(at + 1)]
                              || rows[i]->y() != rows[i - 1]->geometry().bottom() + 1 + 20))
                    return false;
            }
            // No rows at all counts as a failure.
            return !rows.isEmpty();
        };
        QVERIFY(rowsInOrder());
        // Far fewer rows than cards: only rows near the viewport are built.
        QVERIFY(list->rows().size() < 40);
        QCOMPARE(list->rows().last()->card(), cards[0]); // the newest at the bottom

        // Guarded: a rebuilt row's new prompt may take the very address its old one had.
        QList<QPointer<MarkDownView>> prompts;
        for (PaintChatMsgWidget *row : list->rows())
            prompts << row->findChild<MarkDownView *>(QStringLiteral("paintPrompt"));
        // A poll reply finishes the second newest card; its picture arrives.
        pictured->status = QStringLiteral("SUCCESS");
        pictured->imageUrl = servedImage();
        // Notifies the list, as a poll reply would.
        m_paint->refreshList();
        // Retried until the picture has loaded and the placeholder height has taken the image
        // height.
        QTRY_VERIFY(pictured->imageLoaded && pictured->imageHeight > 0
                    && pictured->placeholderHeight == pictured->imageHeight);
        // Lets pending layout work run before the rows are checked again.
        QCoreApplication::processEvents();
        QVERIFY(rowsInOrder());
        QCOMPARE(list->rows().last()->card(), cards[0]);
        for (PaintChatMsgWidget *row : list->rows()) {
            auto *prompt = row->findChild<MarkDownView *>(QStringLiteral("paintPrompt"));
            // QPointer compares null once its widget is destroyed, so only a still-living prompt
            // view matches. Every row except the finished card's must keep its prompt view.
            const bool same = std::any_of(prompts.begin(), prompts.end(), [prompt](const auto &p) { return p == prompt; });
            QCOMPARE(same, row->card() != pictured);
        }

        // Pages up, at most 400 times, until the scroll bar reaches the top, checking order after
        // every step.
        for (int i = 0; i < 400 && list->verticalScrollBar()->value() > 0; ++i) {
            QTest::keyClick(list, Qt::Key_PageUp);
            QVERIFY(rowsInOrder());
        }
        // At the top, the oldest card leads, still with few rows.
        QCOMPARE(list->rows().first()->card(), cards.back());
        QVERIFY(list->rows().size() < 40);
        const QList<PaintChatMsgWidget *> shown = list->rows(); // one copy: both ends of one list
        QVERIFY(std::none_of(shown.begin(), shown.end(), [&](PaintChatMsgWidget *r) { return r->card() == cards[0]; }));

        // Changed while its row is out of view, then announced.
        cards[0]->showPrompt = QStringLiteral("改过的");
        m_paint->refreshList();
        // Pages back down to the bottom; the newest row must come back showing the changed prompt.
        for (int i = 0; i < 400 && list->verticalScrollBar()->value() < list->verticalScrollBar()->maximum(); ++i) {
            QTest::keyClick(list, Qt::Key_PageDown);
            QVERIFY(rowsInOrder());
        }
        QCOMPARE(list->rows().last()->card(), cards[0]);
        QCOMPARE(promptOf(list->rows().last()), QStringLiteral("改过的"));
    }

    void onlyWebImageAddressesLoad()
    {
        // Only http and https addresses are accepted; a file URL, a bare path and a scheme that
        // merely starts with "http" are refused.
        QVERIFY(PaintChatAiItemView::isLoadableImageUrl(QStringLiteral("https://a.b/c.png")));
        QVERIFY(PaintChatAiItemView::isLoadableImageUrl(QStringLiteral("http://a.b/c.png")));
        QVERIFY(!PaintChatAiItemView::isLoadableImageUrl(QStringLiteral("file:///etc/passwd")));
        QVERIFY(!PaintChatAiItemView::isLoadableImageUrl(QStringLiteral("/etc/passwd")));
        QVERIFY(!PaintChatAiItemView::isLoadableImageUrl(QStringLiteral("httpx://a")));
    }
};

// Creates the application object and runs every private slot of the test class in order.
QTEST_MAIN(TestPaintTaskCards)
#include "tst_paint_task_cards.moc"

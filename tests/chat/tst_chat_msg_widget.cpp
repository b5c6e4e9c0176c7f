// Message items and the send button on their own: what each state shows and what a click does.

#include "base/registry.h"
#include "base/system_services.h"
#include "base/ui_feedback.h"
#include "chat/view/chat_ai_msg_view.h"
#include "chat/view/chat_msg_editor.h"
#include "chat/view/chat_reply_body.h"
#include "chat/view/chat_msg_widget.h"
#include "chat/view/chat_user_msg_view.h"
#include "chat/view/growing_text_edit.h"
#include "support/test_fakes.h"
#include "ui/markdown/markdown_text_block.h"
#include "ui/material_icons.h"
#include "ui/widgets/ellipsis_loading.h"
#include "ui/widgets/ink_well_icon.h"
#include "ui/widgets/new_ai_btn_view.h"
#include "ui/widgets/new_send_btn_view.h"

#include <QApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QtTest>

namespace {
// Presses and releases the left button at the widget's own centre, in the widget's coordinates, so
// the click lands on whatever that widget draws in its middle.
void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

// Builds a shared message model with only the id and text set; every other field keeps the default
// that ChatMsgModel's designated-initializer construction gives it.
std::shared_ptr<ChatMsgModel> reply(qint64 id, const QString &text)
{
    return std::make_shared<ChatMsgModel>(ChatMsgModel{.msgId = id, .text = text});
}
} // namespace

// Each slot below runs between init and cleanup, and data-driven slots run once per row of their
// _data function.
class TestChatMsgWidget : public QObject
{
    Q_OBJECT
private:
    // Stands in as the UiFeedback sink so toasts shown by the widgets can be read back through
    // toastTexts().
    RecordingFeedback m_feedback;

private slots:
    // Resetting before each test function keeps toasts from an earlier row or test out of this
    // one's QStringList comparisons.
    void init()
    {
        m_feedback = RecordingFeedback();
        UiFeedback::install(&m_feedback);
    }
    // Uninstalling leaves UiFeedback without a sink between tests rather than reporting into this
    // recorder.
    void cleanup() { UiFeedback::install(nullptr); }

    // Each row gives the two flags, the icon and target fill they should produce, and how many
    // times one click calls onSend and onStop.
    void sendButtonStates_data()
    {
        QTest::addColumn<bool>("canSend");
        QTest::addColumn<bool>("generating");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<int>("sends");
        QTest::addColumn<int>("stops");
        QTest::newRow("generating") << true << true << int(MaterialIcons::stopCircle) << QColor(0xFF0257F6) << 0 << 1;
        QTest::newRow("can send") << true << false << int(MaterialIcons::send) << QColor(0xFF0257F6) << 1 << 0;
        // Dimmed, it still calls onSend: the caller decides.
        QTest::newRow("dimmed") << false << false << int(MaterialIcons::send) << QColor::fromRgba(0x300C3EC6) << 1 << 0;
    }
    void sendButtonStates()
    {
        QFETCH(bool, canSend);
        QFETCH(bool, generating);
        QFETCH(int, icon);
        QFETCH(QColor, fill);
        QFETCH(int, sends);
        QFETCH(int, stops);
        int sent = 0;
        int stopped = 0;
        // Starts in another state and animates into this one.
        NewSendBtnView button(!canSend, !generating, [&] { ++sent; }, [&] { ++stopped; });
        button.show();
        button.setState(canSend, generating);
        QCOMPARE(int(button.icon()), icon);
        QCOMPARE(button.targetFill(), fill);
        // QTRY rather than QCOMPARE because currentFill animates towards targetFill, which is
        // already correct right after setState.
        QTRY_COMPARE(button.currentFill(), fill);
        click(&button);
        QCOMPARE(sent, sends);
        QCOMPARE(stopped, stops);
        // The icon is plain white whenever the button can send or is generating; only the dimmed
        // row expects the translucent white.
        QCOMPARE(button.iconColor(), canSend || generating ? QColor(Qt::white) : QColor::fromRgba(0xF0FFFFFF));

        // Without onStop a click while generating does nothing.
        NewSendBtnView noStop(true, true, [&] { ++sent; });
        click(&noStop);
        QCOMPARE(sent, sends);
    }

    // In these rows the action row needs a finished reply with a server id (not -1) and no
    // violation. Regenerate also needs the newest reply. The error label, feedback link and
    // outline follow the error flag alone.
    void replyActionRow_data()
    {
        QTest::addColumn<qint64>("msgId");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<bool>("newest");
        QTest::addColumn<bool>("violation");
        QTest::addColumn<bool>("error");
        QTest::addColumn<bool>("actions");
        QTest::addColumn<bool>("regenerate");
        QTest::newRow("streaming") << qint64(7) << false << true << false << false << false << false;
        QTest::newRow("no server id") << qint64(-1) << true << true << false << false << false << false;
        QTest::newRow("newest") << qint64(7) << true << true << false << false << true << true;
        QTest::newRow("older") << qint64(7) << true << false << false << false << true << false;
        QTest::newRow("violation") << qint64(7) << true << true << true << false << false << false;
        QTest::newRow("error") << qint64(7) << true << true << false << true << true << true;
        QTest::newRow("error, no id") << qint64(-1) << true << true << false << true << false << false;
    }
    void replyActionRow()
    {
        QFETCH(qint64, msgId);
        QFETCH(bool, finished);
        QFETCH(bool, newest);
        QFETCH(bool, violation);
        QFETCH(bool, error);
        QFETCH(bool, actions);
        QFETCH(bool, regenerate);
        // The text opens with a closed think section, so the answer the body shows is only what
        // follows </think>, "答案".
        auto message = reply(msgId, QStringLiteral("<think>想</think>答案"));
        message->isFinishGenerateMsg = finished;
        message->isViolation = violation;
        message->isError = error;
        int regenerated = 0;
        ChatMsgCallbacks callbacks;
        callbacks.onRegenerate = [&] { ++regenerated; };
        // Only isNewest is set; the other state fields keep their defaults.
        ChatMsgWidget item(message, ChatMsgState{.isNewest = newest}, callbacks);
        item.resize(800, 400);
        item.show();
        ChatAiMsgView *view = item.aiView();
        QVERIFY(view);
        QCOMPARE(view->actionRow()->isVisible(), actions);
        QCOMPARE(view->regenerateIcon()->isVisible(), regenerate);
        QCOMPARE(view->copyIcon()->isVisible(), actions);
        QCOMPARE(view->feedbackLink()->isVisible(), error);
        QCOMPARE(view->errorLabel()->isVisible(), error);
        QCOMPARE(view->hasErrorOutline(), error);
        QCOMPARE(view->violationText()->isVisible(), violation);
        // Violation rows skip this check, since there the violation text is what the reply shows.
        if (!violation)
            QCOMPARE(view->body()->answerText(), QStringLiteral("答案"));
        if (actions) {
            click(view->copyIcon());
            // A copy must raise exactly one toast, the success text.
            QCOMPARE(m_feedback.toastTexts(), QStringList{"复制成功"});
        }
        if (regenerate) {
            click(view->regenerateIcon());
            QCOMPARE(regenerated, 1);
        }
    }

    // The waiting text until the first token; then the answer, references, the stop note.
    void replyContentFollowsTheMessage()
    {
        // No server id, empty text and the animation flag set: the item shows the waiting text,
        // animated, in place of a body.
        auto message = reply(-1, QString());
        message->isNeedShowGenerateAnimation = true;
        message->isFinishGenerateMsg = false;
        ChatMsgWidget item(message, {}, {});
        item.show();
        ChatAiMsgView *view = item.aiView();
        QVERIFY(view->loading()->isVisible());
        QVERIFY(view->loading()->isAnimating());
        // sync returns whether it redrew; the model has not changed since construction, so it must
        // report false.
        QVERIFY(!item.sync({})); // nothing changed, nothing drawn

        message->isNeedShowGenerateAnimation = false;
        message->text = QStringLiteral("<think>还在想");
        message->references = {ChatReferModel{.url = "https://d/a.pdf"}};
        // The think section is still open, so nothing counts as answer yet and answerText stays
        // empty, while the reference row already shows.
        QVERIFY(item.sync({}));
        QVERIFY(!view->loading()->isVisible());
        QCOMPARE(view->body()->answerText(), QString());
        QCOMPARE(view->referenceRows().size(), 1);
        // The same number of references with new content: the row follows.
        message->references = {ChatReferModel{.url = "https://d/b.pdf", .file_name = "新名.pdf"}};
        QVERIFY(item.sync({}));
        QCOMPARE(view->referenceRows().size(), 1);
        QVERIFY(view->referenceRows().front()->toolTip().contains(QStringLiteral("新名.pdf")));
        message->stopByUser = true;
        QVERIFY(item.sync({}));
        QVERIFY(view->stopLabel()->isVisible());
        QCOMPARE(view->stopLabel()->text(), QStringLiteral("（用户停止）"));
    }

    // A violation shows the message as it is, no markdown, its wrapped lines 1.7 × 16 px
    // apart; a new text replaces it.
    void violationTextIsPlainInTheReplyLineHeight()
    {
        // Repeated eight times so it wraps over several lines at width 500; the asterisks and tags
        // must come out literally in the plain text.
        const QString text = QStringLiteral("**违规** <b>内容</b> 已被屏蔽，请修改后重试。").repeated(8);
        auto message = reply(7, text);
        message->isViolation = true;
        ChatMsgWidget item(message, {}, {});
        // Sized by heightForWidth so every wrapped line fits the item.
        item.resize(500, item.heightForWidth(500));
        item.show();
        QVERIFY(QTest::qWaitForWindowExposed(&item));
        MarkdownTextBlock *shown = item.aiView()->violationText();
        QVERIFY(shown->isVisible());
        QCOMPARE(shown->toPlainText(), text);
        const QTextLayout *layout = shown->document()->begin().layout();
        QVERIFY(layout->lineCount() > 1);
        // 1.7 × 16 = 27.2, which rounds to 27 px between the first two line tops.
        QCOMPARE(qRound(layout->lineAt(1).y() - layout->lineAt(0).y()), qRound(1.7 * 16));
        // The widget must be at least lineCount × 27 px tall, so no wrapped line is cut off.
        QVERIFY(shown->height() >= layout->lineCount() * qRound(1.7 * 16));

        message->text = QStringLiteral("新的提示");
        // The same MarkdownTextBlock pointer is read after sync, so the new text must replace the
        // old in place.
        QVERIFY(item.sync({}));
        QCOMPARE(shown->toPlainText(), QStringLiteral("新的提示"));
    }

    // The icons show only when the hover id is this question's (5), the chat is idle, and the
    // question is not the one being edited.
    void questionHoverActions_data()
    {
        QTest::addColumn<qint64>("hover");
        QTest::addColumn<qint64>("editing");
        QTest::addColumn<bool>("generating");
        QTest::addColumn<bool>("shown");
        QTest::newRow("hovered, idle") << qint64(5) << qint64(0) << false << true;
        QTest::newRow("hovered, generating") << qint64(5) << qint64(0) << true << false;
        QTest::newRow("hovered, edited") << qint64(5) << qint64(5) << false << false;
        QTest::newRow("not hovered") << qint64(0) << qint64(0) << false << false;
    }
    void questionHoverActions()
    {
        QFETCH(qint64, hover);
        QFETCH(qint64, editing);
        QFETCH(bool, generating);
        QFETCH(bool, shown);
        auto question = std::make_shared<ChatMsgModel>(ChatMsgModel{.msgId = 5, .text = "问题", .isMe = true});
        qint64 edited = 0;
        ChatMsgCallbacks callbacks;
        callbacks.onEdit = [&](qint64 id) { edited = id; };
        // editingMsgId and hoverMsgId are compared with the question's msgId 5; 0 matches no
        // message.
        const ChatMsgState state{.editingMsgId = editing, .hoverMsgId = hover,
                                 .chatStatus = generating ? ChatStatusType::GENERATING : ChatStatusType::IDLE};
        ChatMsgWidget item(question, state, callbacks);
        item.resize(800, 300);
        item.show();
        ChatUserMsgView *view = item.userView();
        QCOMPARE(view->editIcon()->isVisible(), shown);
        QCOMPARE(view->copyIcon()->isVisible(), shown);
        // Editing this question swaps the bubble for an editor; any other editing id keeps the
        // bubble and builds no editor.
        QCOMPARE(view->bubble()->isVisible(), editing != 5);
        QCOMPARE(view->editor() != nullptr, editing == 5);
        if (shown) {
            click(view->editIcon());
            QCOMPARE(edited, qint64(5));
        }
    }

    // A long unbroken question (an address, code) wraps inside the bubble instead of being cut.
    void longUnbrokenQuestionWraps()
    {
        // 20 characters of prefix plus 300 letters, with no space or break opportunity anywhere.
        const QString url = QStringLiteral("https://example.com/") + QString(300, QLatin1Char('a'));
        auto question = std::make_shared<ChatMsgModel>(ChatMsgModel{.msgId = 5, .text = url, .isMe = true});
        ChatMsgWidget item(question, {}, {});
        item.resize(800, 300);
        item.show();
        QTextEdit *text = item.userView()->bubbleText();
        QTRY_VERIFY(text->isVisible());
        QCOMPARE(text->toPlainText(), url);
        QVERIFY(text->width() <= 800);
        // idealWidth within the widget's width means no line runs past the right edge.
        QVERIFY(text->document()->idealWidth() <= text->width());
        // Taller than two line spacings means the text wrapped over at least three lines.
        QVERIFY(text->document()->size().height() > 2 * text->fontMetrics().lineSpacing()); // several lines
        QVERIFY(text->height() >= int(text->document()->size().height())); // every line shows
    }

    // Words dragged over in a question stand out of its blue, which is also the blue the app
    // marks selections with.
    void aSelectionInTheBubbleShows()
    {
        // The scope guard restores the palette even when a QVERIFY returns early.
        const QPalette before = QApplication::palette();
        QPalette palette = before;
        // Highlight set to the bubble's blue, so a selection painted in the palette highlight
        // would blend into the bubble and fail the blue count below.
        palette.setColor(QPalette::Highlight, QColor(0xFF0257F6));
        palette.setColor(QPalette::HighlightedText, Qt::white);
        QApplication::setPalette(palette);
        const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
        auto question = std::make_shared<ChatMsgModel>(ChatMsgModel{.msgId = 5, .text = "请把这一句话选中", .isMe = true});
        ChatMsgWidget item(question, {}, {});
        item.resize(800, 300);
        item.show();
        QVERIFY(QTest::qWaitForWindowExposed(&item));
        QTextEdit *text = item.userView()->bubbleText();
        QWidget *surface = text->viewport();
        QWidget *bubble = item.userView()->bubble();
        QTRY_VERIFY(surface->width() > 50);
        // The bubble as drawn, over the text's lines.
        const QRect lines(surface->mapTo(bubble, QPoint()), surface->size());
        const QImage plain = bubble->grab(lines).toImage();
        const int y = surface->height() / 2;
        // A drag from x = 1 to width − 1 across the middle line spans the whole short question, as
        // the next check requires.
        QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(1, y));
        QTest::mouseMove(surface, QPoint(surface->width() - 1, y));
        QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(surface->width() - 1, y));
        QCOMPARE(text->textCursor().selectedText(), question->text);
        const QImage selected = bubble->grab(lines).toImage();
        QCOMPARE(selected.size(), plain.size());
        // Most of the line changes, and not into the bubble's blue.
        int changed = 0;
        int blue = 0;
        for (int py = 0; py < selected.height(); ++py) {
            for (int px = 0; px < selected.width(); ++px) {
                const QColor now = selected.pixelColor(px, py);
                // The comparison adds 1 for each pixel that differs between the two grabs.
                changed += now != plain.pixelColor(px, py);
                blue += now == QColor(0xFF0257F6);
            }
        }
        const int area = selected.width() * selected.height();
        // More than half the pixels must change and fewer than half may be exactly the blue. For a
        // 600 × 40 area (24000 pixels), that means over 12000 changed and under 12000 blue.
        QVERIFY2(changed > area / 2, qPrintable(QStringLiteral("%1 of %2 pixels changed").arg(changed).arg(area)));
        QVERIFY2(blue < area / 2, qPrintable(QStringLiteral("%1 of %2 pixels blue").arg(blue).arg(area)));
    }

    // The typed text lives in the message: it survives closing and reopening the editor;
    // an emptied field is not sent.
    void editorKeepsTheTypedText()
    {
        auto question = std::make_shared<ChatMsgModel>(ChatMsgModel{.msgId = 5, .text = "原问题", .isMe = true});
        QString resent;
        int cancelled = 0;
        ChatMsgCallbacks callbacks;
        // The resend callback must receive the very shared model the widget was given, together
        // with the field's text.
        callbacks.onResend = [&](const std::shared_ptr<ChatMsgModel> &m, const QString &text) {
            QCOMPARE(m, question);
            resent = text;
        };
        callbacks.onCancelEdit = [&] { ++cancelled; };
        // Editing is on from construction, so the editor exists as soon as the item is built.
        ChatMsgWidget item(question, ChatMsgState{.editingMsgId = 5}, callbacks);
        item.resize(800, 400);
        item.show();
        GrowingTextEdit *field = item.userView()->editor()->field();
        QCOMPARE(field->toPlainText(), QStringLiteral("原问题"));
        // Opening the editor copies the question's text into editText, and the field shows it.
        QCOMPARE(question->editText, QStringLiteral("原问题"));
        // The caret starts at the end of the three characters.
        QCOMPARE(field->textCursor().position(), 3);
        field->insertPlainText(QStringLiteral("吗"));
        // Return only inserts a line break here; editText follows each change of the field,
        // including the newline.
        QTest::keyClick(field, Qt::Key_Return); // a line break, not a send
        QVERIFY(resent.isEmpty());
        QCOMPARE(question->editText, QStringLiteral("原问题吗\n"));

        click(item.userView()->editor()->cancelButton());
        QCOMPARE(cancelled, 1);
        // The cancel click only calls onCancelEdit; the editor is checked gone once a state
        // without editing id 5 is synced.
        item.sync({});
        QVERIFY(!item.userView()->editor());
        item.sync(ChatMsgState{.editingMsgId = 5});
        field = item.userView()->editor()->field();
        // Reopened, the field shows editText with the earlier typing, not the question's original
        // text.
        QCOMPARE(field->toPlainText(), QStringLiteral("原问题吗\n"));

        field->clear();
        click(item.userView()->editor()->sendButton());
        // An emptied field raises the toast, calls no resend, and keeps the editor open.
        QCOMPARE(m_feedback.toastTexts(), QStringList{"请输入提问的内容"});
        QVERIFY(resent.isEmpty());
        QVERIFY(item.userView()->editor());
        // A single space is sent as it stands; only an empty field is refused.
        QTest::keyClicks(field, QStringLiteral(" "));
        click(item.userView()->editor()->sendButton());
        QCOMPARE(resent, QStringLiteral(" "));
    }

    // As drawn, the editor's box starts where the assistant's bubbles start and ends where
    // the question's bubble ends.
    void editorLinesUpWithTheBubbles()
    {
        // This reply item serves only to measure where the assistant's bubble starts: its view's
        // left layout margin, mapped into item coordinates.
        auto answer = reply(7, QStringLiteral("答案"));
        answer->isFinishGenerateMsg = true;
        ChatMsgWidget replyItem(answer, {}, {});
        replyItem.resize(800, 300);
        replyItem.show();
        ChatAiMsgView *ai = replyItem.aiView();
        const int bubbleLeft = ai->mapTo(&replyItem, QPoint(ai->layout()->contentsMargins().left(), 0)).x();

        auto question = std::make_shared<ChatMsgModel>(ChatMsgModel{.msgId = 5, .text = "原问题", .isMe = true});
        ChatMsgWidget item(question, {}, {});
        item.resize(800, 300);
        item.show();
        QWidget *bubble = item.userView()->bubble();
        QTRY_VERIFY(bubble->isVisible());
        // The bubble's right edge, taken before editing replaces the bubble.
        const int bubbleRight = bubble->mapTo(&item, QPoint(bubble->width(), 0)).x();
        item.sync(ChatMsgState{.editingMsgId = 5});
        ChatMsgEditor *editor = item.userView()->editor();
        QVERIFY(editor);
        QTRY_VERIFY(editor->isVisible() && editor->height() > 40);

        // The outline's blue, on a row through the middle of the box.
        const QImage shot = item.grab().toImage();
        const int y = editor->mapTo(&item, QPoint(0, editor->height() / 2)).y();
        // Counts a pixel as outline when it is strongly blue with little red.
        const auto outline = [&](int x) {
            const QColor c = shot.pixelColor(x, y);
            return c.blue() > 150 && c.red() < 80;
        };
        int first = 0;
        // Scans inward from both sides; if no outline pixel exists, first ends at the width and
        // last at 0, and both comparisons fail.
        while (first < shot.width() && !outline(first))
            ++first;
        int last = shot.width() - 1;
        while (last > 0 && !outline(last))
            --last;
        QVERIFY2(std::abs(first - bubbleLeft) <= 1, qPrintable(QStringLiteral("%1 vs %2").arg(first).arg(bubbleLeft)));
        // last + 1 because bubbleRight is the x just past the bubble, while last is the final
        // outline pixel; one pixel of slack either way.
        QVERIFY2(std::abs(last + 1 - bubbleRight) <= 1, qPrintable(QStringLiteral("%1 vs %2").arg(last).arg(bubbleRight)));
    }

    void questionFiles()
    {
        auto question = std::make_shared<ChatMsgModel>(ChatMsgModel{.msgId = 5, .text = "看图", .isMe = true});
        // Fields in order are id, url, name and type; the second entry has no url.
        question->uploadFileList = {{"1", "https://f/a.png", "a.png", "PNG"},
                                    {"2", std::nullopt, "lost.pdf", "PDF"},
                                    {"3", "https://f/b.pdf", "b.pdf", "PDF"}};
        ChatMsgWidget item(question, {}, {});
        item.resize(900, 400);
        item.show();
        // The file without an address has no tile; cards come before pictures.
        QCOMPARE(item.userView()->fileTiles().size(), 2);
        // The PDF card, 300 px wide, comes first even though the picture is listed first; the
        // picture tile is 80 px.
        QCOMPARE(item.userView()->fileTiles()[0]->width(), 300);
        QCOMPARE(item.userView()->fileTiles()[1]->width(), 80);
    }

    // The dots animate only while the widget is shown, and stop again once hidden.
    void ellipsisDots()
    {
        EllipsisLoading loading(QStringLiteral("内容生成中，请稍后"));
        QVERIFY(!loading.isAnimating());
        loading.show();
        QVERIFY(loading.isAnimating());
        // Waits until the first dot is past 0.2, then the others must be 0.7 and 0.4 of it; for
        // example, 0.5 gives 0.35 and 0.2.
        QTRY_VERIFY(loading.dotOpacities()[0] > 0.2);
        const auto o = loading.dotOpacities();
        QVERIFY(qFuzzyCompare(o[1], 0.7 * o[0]) && qFuzzyCompare(o[2], 0.4 * o[0]));
        loading.hide();
        QVERIFY(!loading.isAnimating());
    }
};

// Creates the application object the widget tests need and runs every private slot in order.
QTEST_MAIN(TestChatMsgWidget)
#include "tst_chat_msg_widget.moc"

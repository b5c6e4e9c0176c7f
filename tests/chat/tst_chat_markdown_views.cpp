/*
 * Exercises the chat reply views that render markdown: code frames built by CodeWrapperWidget
 * inside MarkDownView, AiThinkView for the thinking section, and ChatReplyBody, which splits a
 * streaming reply between the two. init installs the fixture's recording fakes for UiFeedback,
 * Navigator and SystemServices and resets the clock, and cleanup uninstalls them. Button clicks
 * therefore land in fields the tests read back. Thinking durations come from Clock, which some
 * tests drive with a lambda over a local millisecond counter, so elapsed time is set exactly
 * rather than waited for.
 */
#include "base/clock.h"
#include "base/durations.h"
#include "base/system_services.h"
#include "model/chat/chat_msg_model.h"
#include "chat/messages/message_utils.h"
#include "chat/view/ai_think_view.h"
#include "chat/view/chat_reply_body.h"
#include "chat/view/code_wrapper_widget.h"
#include "support/markdown_kinds.h"
#include "support/scoped_value.h"
#include "support/test_fakes.h"
#include "ui/markdown/java_syntax_highlighter.h"
#include "ui/markdown/markdown_text_block.h"
#include "ui/markdown/markdown_view.h"
#include "ui/widgets/ink_well.h"

#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

namespace {
// Records every copied text in order; copying an image reports failure and the preview dialog does
// nothing, so only text copies are observable.
class ClipboardServices final : public SystemServices
{
public:
    QStringList clipboard;
    void setClipboardText(const QString &text) override { clipboard << text; }
    bool setClipboardImageFile(const QString &, QString *) override { return false; }
    void showPreviewFileDialog(const QString &, ImageOrigin) override {}
};

// The colour drawn at `position` of a highlighted document.
QColor colourAt(const QTextDocument *doc, int position)
{
    // Looks first in the block layout's additional formats, where a syntax highlighter places its
    // colours, for a range covering the position with an explicit foreground. Otherwise it falls
    // back to the character format read with the cursor one past the position, because a cursor
    // reports the format of the character before it.
    const QTextBlock block = doc->findBlock(position);
    // FormatRange starts are relative to the block, so the document position is converted first.
    const int inBlock = position - block.position();
    for (const QTextLayout::FormatRange &r : block.layout()->formats())
        if (inBlock >= r.start && inBlock < r.start + r.length && r.format.hasProperty(QTextFormat::ForegroundBrush))
            return r.format.foreground().color();
    QTextCursor c(block);
    c.setPosition(position + 1);
    return c.charFormat().foreground().color();
}

// Leading spaces, a comment with non-ASCII text, an annotation and a string literal give each
// highlight colour something to hit. The final newline lets the tests see which consumers keep or
// trim it.
const QString kCode = QStringLiteral("  public class Main {\n    int n = 42; // 注释\n    @Override String s = \"hi\";\n}\n");

// All other message flags keep their defaults, so a reply is still streaming unless finished is
// passed.
std::shared_ptr<ChatMsgModel> reply(const QString &text, bool finished = false)
{
    auto msg = std::make_shared<ChatMsgModel>();
    msg->text = text;
    msg->isFinishGenerateMsg = finished;
    return msg;
}
} // namespace

class TestChatMarkdownViews : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Clears what the fakes recorded in a previous test before they are reinstalled.
        m_feedback = {};
        m_nav = {};
        m_services = {};
        UiFeedback::install(&m_feedback);
        Navigator::install(&m_nav);
        SystemServices::install(&m_services);
        MessageUtils::initActionMap();
        Clock::resetForTest();
    }
    void cleanup()
    {
        UiFeedback::install(nullptr);
        Navigator::install(nullptr);
        SystemServices::install(nullptr);
        Clock::resetForTest();
    }

    void anyFenceIsHighlightedAsJava_data()
    {
        QTest::addColumn<QString>("fence");
        QTest::newRow("python") << "```python\n";
        QTest::newRow("no language") << "```\n";
    }
    // Both rows expect the same Java colours, so the fence's language name does not pick the
    // highlighter.
    void anyFenceIsHighlightedAsJava()
    {
        QFETCH(QString, fence);
        MarkDownView view(fence + kCode + "```\n", {.codeFrameBuilder = CodeWrapperWidget::frameBuilder()});
        auto *frame = view.findChild<CodeWrapperWidget *>();
        QVERIFY(frame);
        auto *text = frame->codeView()->findChild<MarkdownTextBlock *>();
        QVERIFY(text);
        const QTextDocument *doc = text->document();
        const QString shown = doc->toPlainText();
        // The newline before the closing fence is not part of the displayed text, hence
        // chopped(1).
        QCOMPARE(shown, kCode.chopped(1));
        // indexOf finds the first occurrence, so each piece is one whose first appearance is the
        // token meant; for example "{" first occurs after Main.
        auto at = [&](const char *piece) { return colourAt(doc, int(shown.indexOf(QString::fromUtf8(piece)))); };
        QCOMPARE(at("public"), JavaSyntaxHighlighter::keywordColor());
        QCOMPARE(at("class"), JavaSyntaxHighlighter::keywordColor());
        QCOMPARE(at("Main"), JavaSyntaxHighlighter::titleColor());
        QCOMPARE(at("int"), JavaSyntaxHighlighter::numberColor());
        QCOMPARE(at("42"), JavaSyntaxHighlighter::numberColor());
        QCOMPARE(at("// 注释"), JavaSyntaxHighlighter::commentColor());
        QCOMPARE(at("@Override"), JavaSyntaxHighlighter::numberColor());
        QCOMPARE(at("\"hi\""), JavaSyntaxHighlighter::stringColor());
        // Punctuation and plain identifiers carry no highlight colour and read as white.
        QCOMPARE(at("{"), QColor(Qt::white));
        QCOMPARE(at("n ="), QColor(Qt::white));
    }

    void codeFrameButtons_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("action");
        QTest::newRow("draw") << "sorvel://goToDrawPage" << "绘制";
        QTest::newRow("create") << "sorvel://goToCreateAgent" << "创建";
        QTest::newRow("unregistered") << "sorvel://goToNowhere" << "";
        QTest::newRow("no address") << "" << "";
    }
    void codeFrameButtons()
    {
        QFETCH(QString, url);
        QFETCH(QString, action);
        MarkDownOptions options{.codeFrameBuilder = CodeWrapperWidget::frameBuilder()};
        // An empty row leaves buttonRedirectUrl unset, and then, like an unregistered address, no
        // action button is built.
        if (!url.isEmpty())
            options.buttonRedirectUrl = url;
        MarkDownView view("```\n" + kCode + "```\n", options);
        // Lays the view out at its preferred height for that width and shows it before any click.
        view.resize(500, view.heightForWidth(500));
        view.show();
        auto *frame = view.findChild<CodeWrapperWidget *>();
        QVERIFY(frame);
        QCOMPARE(frame->actionButton() != nullptr, !action.isEmpty());

        QTest::mouseClick(frame->copyButton(), Qt::LeftButton);
        // The clipboard receives the code exactly as written, spaces and final newline included,
        // while the navigation arguments below get kCode.trimmed().
        QCOMPARE(m_services.clipboard, QStringList{kCode});
        QCOMPARE(m_feedback.toastTexts(), QStringList{"复制成功"});
        QCOMPARE(m_feedback.toasts.front().type, 1);

        if (action.isEmpty())
            return;
        QCOMPARE(frame->actionButton()->accessibleName(), action);
        QTest::mouseClick(frame->actionButton(), Qt::LeftButton);
        // One click must produce exactly one navigation call, whose target and argument key depend
        // on the action.
        QCOMPARE(m_nav.calls.size(), size_t(1));
        const QVariantMap args = m_nav.calls.front().arguments.toMap();
        if (action == "绘制") {
            QCOMPARE(m_nav.calls.front().target, "/paint_chat_list_page");
            QCOMPARE(args.value("prompt").toString(), kCode.trimmed());
        } else {
            QCOMPARE(m_nav.calls.front().target, "/create_ai");
            QCOMPARE(args.value("preference").toString(), kCode.trimmed());
        }
    }

    void newAddressRebuildsTheFrames()
    {
        MarkDownView view("段落\n\n```\n" + kCode + "```\n", {.codeFrameBuilder = CodeWrapperWidget::frameBuilder()});
        QVERIFY(!view.findChild<CodeWrapperWidget *>()->actionButton());
        view.setButtonRedirectUrl(QStringLiteral("sorvel://goToDrawPage"));
        // The count staying at one shows that the frame built without an address is not kept
        // beside its replacement; the action button below shows that the new frame saw the
        // address.
        QTRY_COMPARE(view.findChildren<CodeWrapperWidget *>().size(), 1); // the old frame is gone
        QVERIFY(view.findChild<CodeWrapperWidget *>()->actionButton());
    }

    // Each row builds the view from `first`, then (when given) sets the text to `second`
    // `elapsedMs` later, with the reply's end flags applied before the last build.
    void thinkBlock_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("elapsedMs");
        // The ending is applied through apply in thinkBlock, which sets at most one of the
        // finished, stopped and error flags.
        QTest::addColumn<QString>("ending"); // "", "finished", "stopped", "error"
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("ring");
        QTest::newRow("no tags") << "你好" << "" << 0 << "" << true << "" << "" << false;
        QTest::newRow("thinking") << "<think>\n\n正在想\n\n" << "" << 0 << "" << false << "思考中..." << "正在想" << true;
        QTest::newRow("thinking, nothing yet") << "<think>\n" << "" << 0 << "" << false << "思考中..." << "" << true;
        QTest::newRow("ends within a second") << "<think>想" << "<think>想</think>答" << 900 << "" << false
                                              << "已深度思考(用时0秒)" << "想" << false;
        // The elapsed time is shown in whole seconds, rounded down: 3500 ms shows 3 seconds, and
        // the 900 ms row shows 0.
        QTest::newRow("ends after 3.5 s") << "<think>\n想\n" << "<think>\n想\n</think>答" << 3500 << "finished" << false
                                          << "已深度思考(用时3秒)" << "想" << false;
        QTest::newRow("history") << "<think>想过</think>答" << "" << 0 << "finished" << false << "已深度思考" << "想过"
                                 << false;
        // A stopped or failed reply keeps the thinking label but drops the progress ring.
        QTest::newRow("stopped while thinking") << "<think>想" << "<think>想到" << 100 << "stopped" << false << "思考中..."
                                                << "想到" << false;
        QTest::newRow("failed while thinking") << "<think>想" << "<think>想到" << 100 << "error" << false << "思考中..."
                                               << "想到" << false;
        QTest::newRow("finished while thinking") << "<think>想" << "" << 0 << "finished" << false << "思考中..." << "想"
                                                 << false;
        QTest::newRow("closing tag only") << "想</think>答" << "" << 0 << "" << false << "" << "" << true;
        // What may still become the closing tag waits while the reply streams, not after.
        QTest::newRow("a closing tag coming") << "<think>想</th" << "" << 0 << "" << false << "思考中..." << "想" << true;
        QTest::newRow("its first character") << "<think>想<" << "" << 0 << "" << false << "思考中..." << "想" << true;
        // Once the reply is stopped, the held-back partial tag is shown as ordinary thinking text.
        QTest::newRow("stopped before it came") << "<think>想" << "<think>想</th" << 100 << "stopped" << false
                                                << "思考中..." << "想</th" << false;
    }
    void thinkBlock()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, elapsedMs);
        QFETCH(QString, ending);
        QFETCH(bool, empty);
        QFETCH(QString, label);
        QFETCH(QString, body);
        QFETCH(bool, ring);
        // The lambda captures now by reference, so advancing now later moves what Clock returns
        // without reinstalling it.
        qint64 now = 1'700'000'000'000;
        Clock::setNowForTest([&] { return QDateTime::fromMSecsSinceEpoch(now); });
        auto msg = reply(first);
        auto apply = [&] {
            msg->isFinishGenerateMsg = ending == "finished";
            msg->stopByUser = ending == "stopped";
            msg->isError = ending == "error";
        };
        // Without a second text, the end flags are set before construction; otherwise they are set
        // after time advances, just before the rebuild.
        if (second.isEmpty())
            apply();
        AiThinkView view(msg);
        if (!second.isEmpty()) {
            now += elapsedMs;
            msg->text = second;
            apply();
            view.rebuild();
        }
        QCOMPARE(view.isEmpty(), empty);
        QCOMPARE(view.label(), label);
        QCOMPARE(view.bodyText(), body);
        // The progress ring is expected only for a view that shows something.
        QCOMPARE(view.isProgressShown(), ring && !empty);
    }

    // A reply streamed a character at a time, its thinking part first: the thinking text
    // never ends in a start of the closing tag, the answer never shows a start of a tag or
    // a construct the next characters turn into another one; the finished reply shows all.
    void aStreamedReplyShowsNoUnfinishedTagOrConstruct()
    {
        // A zero frame duration lets the answer view take each update without a throttling delay.
        ScopedDuration everyUpdate(Durations::markdownFrame, std::chrono::milliseconds(0));
        const QString thinking = QStringLiteral("先想 a<b 的情况");
        // The answer mixes a table, bold text, a code fence and a literal opening think tag after
        // the thought, which must appear as ordinary answer text.
        const QString answer = QStringLiteral("方案如下：\n\n| 方案 | 优点 |\n|--|--|\n| 甲 | **快** |\n\n```\ncode\n```\n<think> 不算\n");
        const QString text = QStringLiteral("<think>") + thinking + QStringLiteral("</think>") + answer;
        auto msg = reply(QString());
        ChatReplyBody body(msg, {});
        body.resize(500, 400);
        // Tries every prefix, from one character up to the whole text, so every split point inside
        // a tag or construct is checked.
        for (qsizetype at = 1; at <= text.size(); ++at) {
            msg->text = text.left(at);
            body.sync();
            MarkDownView *view = body.answerView();
            // Waits until the answer view has applied all text it was given before inspecting what
            // it shows.
            QTRY_VERIFY(!view->hasPendingText());
            // A hidden answer view counts as showing nothing, which is always a prefix of the
            // answer.
            const QString shown = view->isVisibleTo(&body) ? view->shownText() : QString();
            QVERIFY2(answer.startsWith(shown), qPrintable(msg->text));
            const QString difference = markdown_kinds::firstDifference(shown, answer);
            QVERIFY2(difference.isEmpty(), qPrintable(msg->text + QStringLiteral(": ") + difference));
            const QString thought = body.thinkView()->bodyText();
            QVERIFY2(thinking.startsWith(thought), qPrintable(msg->text + QStringLiteral(": ") + thought));
        }
        // Only the finished flag plus an explicit flush lets the view show the whole answer,
        // held-back parts included.
        msg->isFinishGenerateMsg = true;
        body.sync();
        body.answerView()->flush();
        QCOMPARE(body.answerView()->shownText(), answer);
        QCOMPARE(body.thinkView()->bodyText(), thinking);
    }

    // Start is taken when the view is first built, at 5000 ms. End is taken at the first rebuild
    // that sees the closing tag, at 7000 ms. The later rebuild at 17000 ms leaves both untouched,
    // so the label shows 7000 − 5000 = 2 seconds.
    void timesAreStoredOnce()
    {
        qint64 now = 5'000;
        Clock::setNowForTest([&] { return QDateTime::fromMSecsSinceEpoch(now); });
        auto msg = reply("<think>a");
        AiThinkView view(msg);
        now += 2'000;
        msg->text += "b";
        view.rebuild();
        QCOMPARE(msg->thinkStartMs, 5'000);
        msg->text += "</think>";
        view.rebuild();
        now += 10'000;
        msg->text += "答案";
        view.rebuild();
        QCOMPARE(msg->thinkEndMs, 7'000);
        QCOMPARE(view.label(), "已深度思考(用时2秒)");
    }

    // The collapsed state lives in msg->thinkExpanded, so a view rebuilt from the same message
    // starts collapsed too. Collapsing hides both the body and the ring, and expanding again shows
    // all text received meanwhile.
    void collapsedStaysCollapsed()
    {
        auto msg = reply("<think>想");
        AiThinkView view(msg);
        view.resize(400, 200);
        view.show();
        QVERIFY(view.isExpanded());
        QTest::mouseClick(view.headerRow(), Qt::LeftButton);
        QVERIFY(!msg->thinkExpanded);
        QVERIFY(!view.isExpanded());
        QCOMPARE(view.bodyText(), "");
        QVERIFY(!view.isProgressShown());

        msg->text += "更多";
        view.rebuild();
        AiThinkView rebuilt(msg); // the list built the item again
        for (AiThinkView *v : {&view, &rebuilt}) {
            QVERIFY(!v->isExpanded());
            QCOMPARE(v->bodyText(), "");
            QCOMPARE(v->label(), "思考中...");
        }
        QTest::mouseClick(view.headerRow(), Qt::LeftButton);
        QVERIFY(msg->thinkExpanded);
        QCOMPARE(view.bodyText(), "想更多");
        QVERIFY(view.isProgressShown());
    }

private:
    // Installed by address in init, and uninstalled in cleanup before the fixture is destroyed.
    RecordingFeedback m_feedback;
    RecordingNavigator m_nav;
    ClipboardServices m_services;
};

QTEST_MAIN(TestChatMarkdownViews)
#include "tst_chat_markdown_views.moc"

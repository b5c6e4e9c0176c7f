/*
 * Tests, without widgets, how a code block's jump address picks an action and carries it out, how
 * the custom address parser splits an address, how a role name and prompt are taken from a block's
 * text, and how an attachment is judged by its extension and size. Before each test, init empties
 * and installs a recording feedback fake and a recording navigator, and rebuilds the action map.
 * So each data row starts with no toasts or routes recorded. Results are read back from the fakes:
 * the route pushed, its arguments, and the toast texts joined with '|'.
 */
#include "chat/messages/base_action_interface.h"
#include "chat/messages/jump_actions.h"
#include "chat/messages/message_utils.h"
#include "chat/messages/uri_parser.h"
#include "config/kavri_utils.h"
#include "support/test_fakes.h"

#include <QtTest>

// The jump button of code blocks, the address parser and the role extraction; also the
// attachment check, which shares the "what may the user do with this" shape.
class TestCodeBlockActions : public QObject
{
    Q_OBJECT
private:
    // Installed by address in init and removed in cleanup, so they must stay alive for every call
    // a test makes.
    RecordingFeedback m_feedback;
    RecordingNavigator m_nav;

private slots:
    void init()
    {
        // Emptied before install, so toasts and routes from the previous row do not leak into this
        // one's comparisons.
        m_feedback = {};
        m_nav = {};
        UiFeedback::install(&m_feedback);
        Navigator::install(&m_nav);
        MessageUtils::initActionMap();
    }
    void cleanup()
    {
        UiFeedback::install(nullptr);
        Navigator::install(nullptr);
    }

    // Matching looks only at the authority, in any case, and ignores the scheme and the query; an
    // empty label stands for no action found, including for an address the parser rejects.
    void actionMap_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("label");
        QTest::newRow("draw") << "sorvel://goToDrawPage" << "绘制";
        QTest::newRow("draw, any case") << "sorvel://GOTODRAWpage" << "绘制";
        QTest::newRow("draw, other scheme and query") << "https://gotodrawpage/x?a=1&b=2" << "绘制";
        QTest::newRow("create") << "sorvel://goToCreateAgent?from=chat" << "创建";
        QTest::newRow("unknown authority") << "sorvel://goToNowhere" << "";
        QTest::newRow("no authority") << "goToDrawPage" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("not a URI") << "sorvel://go To[Draw" << "";
    }
    void actionMap()
    {
        QFETCH(QString, url);
        QFETCH(QString, label);
        QCOMPARE(MessageUtils::getJumpActionShowName(url), label);
        // A null action is compared as an empty string, so both lookups must agree row by row.
        const auto action = MessageUtils::getJumpActionResult(url);
        QCOMPARE(action ? action->getActionShowName() : QString(), label);
    }

    // After two rebuilds in a row, each authority must still map to its own action type; the
    // dynamic_cast checks the object's type, not only its label.
    void initActionMapStartsAfresh()
    {
        MessageUtils::initActionMap();
        MessageUtils::initActionMap();
        QVERIFY(dynamic_cast<GoToDrawAction *>(MessageUtils::getJumpActionResult("a://gotodrawpage").get()));
        QVERIFY(dynamic_cast<GoToCreateAgentAction *>(MessageUtils::getJumpActionResult("a://gotocreateagent").get()));
    }

    void parserTextForm()
    {
        // Parameters print sorted by key: parsed from "b=2&a=1", toString gives "{a: 1, b: 2}".
        // The authority is compared lowercased, so the case it is stored in is left open.
        const UriParser p = parseCustomUri("sorvel://goToDrawPage?b=2&a=1");
        QCOMPARE(p.scheme, "sorvel");
        QCOMPARE(p.authority.toLower(), "gotodrawpage");
        QCOMPARE(p.parameters.value("a"), "1");
        QCOMPARE(p.toString(), "Scheme: sorvel, Authority: " + p.authority + ", Parameters: {a: 1, b: 2}");
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, parseCustomUri("sorvel://go To[Draw"));
    }

    // Draw pushes the painting route with empty prompt, ratio and style. Create does nothing when
    // reached by address alone. An unknown authority toasts. An unparsable or empty address does
    // neither.
    void jumpToPageByUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("toast");
        QTest::newRow("draw opens painting, nothing prefilled") << "x://goToDrawPage" << "/paint_chat_list_page" << "";
        QTest::newRow("create does nothing itself") << "x://goToCreateAgent" << "" << "";
        QTest::newRow("unknown toasts") << "x://somewhere" << "" << "暂不支持该跳转";
        QTest::newRow("unparsable is silent") << "x://so me[where" << "" << "";
        QTest::newRow("empty is silent") << "" << "" << "";
    }
    void jumpToPageByUrl()
    {
        QFETCH(QString, url);
        QFETCH(QString, route);
        QFETCH(QString, toast);
        MessageUtils::jumpToPageByUrl(url);
        QCOMPARE(m_nav.currentRoute(), route);
        if (!route.isEmpty())
            QCOMPARE(m_nav.topArguments.toMap(),
                     (QVariantMap{{"prompt", ""}, {"ratio", ""}, {"style", ""}}));
        QCOMPARE(m_feedback.toastTexts().join('|'), toast);
        if (!toast.isEmpty())
            QCOMPARE(m_feedback.toasts.front().type, 2);
    }

    // The marker is a line of one or more '#' then "role" in any case, with or without a blank,
    // and anything after it on that line is ignored. The next line, trimmed, is the name, and the
    // rest is the content. A marker on the last line finds no name, and the whole trimmed text is
    // the content. For example, "x\n# role\nName" gives "Name" and empty content. Only the first
    // marker counts, so a later one stays in the content.
    void roleExtraction_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("content");
        QTest::newRow("marker first") << "# Role\n小助手\n你是一个乐于助人的助手。" << "小助手" << "你是一个乐于助人的助手。";
        QTest::newRow("two prompt lines") << "# role\n 翻译官 \n第一行\n第二行\n" << "翻译官" << "第一行\n第二行";
        QTest::newRow("marker inside text, more hashes, no blank")
            << "intro\n### ROLE: x\nName\nP" << "Name" << "P";
        QTest::newRow("#role without blank") << "#Role\nA\nB" << "A" << "B";
        QTest::newRow("first marker wins") << "# role\nA\n# role\nB" << "A" << "# role\nB";
        QTest::newRow("marker on second-to-last line") << "x\n# role\nName" << "Name" << "";
        QTest::newRow("marker only on last line") << "a\nb\n# role" << "" << "a\nb\n# role";
        QTest::newRow("no marker") << "  just a prompt\nline two  " << "" << "just a prompt\nline two";
        QTest::newRow("rolex is not # role") << "role\nA\nB" << "" << "role\nA\nB";
    }
    void roleExtraction()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, content);
        QCOMPARE(MessageUtils::getCreateName(code), name);
        QCOMPARE(MessageUtils::getCreateContent(code), content);
    }

    void jumpButton_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QVariantMap>("arguments");
        QTest::addColumn<QString>("toast");
        // Must equal the literal passed at the click below; the draw row expects it trimmed, while
        // create splits it by the role rule.
        const QString code = "\n  # Role\n小助手\n你是一个乐于助人的助手。\n\n";
        QTest::newRow("create") << "a://goToCreateAgent" << "/create_ai"
                                << QVariantMap{{"name", "小助手"}, {"preference", "你是一个乐于助人的助手。"}} << "";
        QTest::newRow("draw takes the trimmed block as prompt")
            << "a://GoToDrawPage" << "/paint_chat_list_page"
            << QVariantMap{{"prompt", code.trimmed()}, {"ratio", ""}, {"style", ""}} << "";
        QTest::newRow("unknown") << "a://nothing" << "" << QVariantMap{} << "暂不支持该跳转";
    }
    void jumpButton()
    {
        QFETCH(QString, url);
        QFETCH(QString, route);
        QFETCH(QVariantMap, arguments);
        QFETCH(QString, toast);
        MessageUtils::onClickJumpButton(url, "\n  # Role\n小助手\n你是一个乐于助人的助手。\n\n");
        QCOMPARE(m_nav.currentRoute(), route);
        QCOMPARE(m_nav.topArguments.toMap(), arguments);
        QCOMPARE(m_feedback.toastTexts().join('|'), toast);
    }

    // Limits are 5 × 1024 × 1024 bytes for images and 10 × 1024 × 1024 for documents. A file
    // exactly at the limit passes, and one byte over fails. The kind comes from the last dot of
    // the file name, in any case. So "a.b.jpeg" is an image, ".doc" is refused, and "x.pdf/readme"
    // is refused by kind.
    void uploadCheck_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("toast");
        const qint64 image = 5'242'880, doc = 10'485'760;
        const QString bigImage = "图片大小超过5MB，请重新选择", bigDoc = "文档大小超过10MB，请重新选择";
        const QString kind = "暂不支持该文件格式上传";
        QTest::newRow("png at the limit") << "a.png" << image << true << "";
        QTest::newRow("png one byte over") << "a.png" << image + 1 << false << bigImage;
        QTest::newRow("PNG in capitals") << "A.PNG" << qint64(10) << true << "";
        QTest::newRow("jpeg") << "a.b.jpeg" << qint64(1) << true << "";
        QTest::newRow("gif over") << "a.gif" << image + 1 << false << bigImage;
        QTest::newRow("jpg empty") << "a.jpg" << qint64(0) << true << "";
        QTest::newRow("pdf at the limit") << "a.pdf" << doc << true << "";
        QTest::newRow("docx one byte over") << "a.docx" << doc + 1 << false << bigDoc;
        QTest::newRow("txt") << "notes.TXT" << qint64(3) << true << "";
        QTest::newRow("pdf-sized image is too big") << "a.jpg" << doc << false << bigImage;
        QTest::newRow("doc") << "a.doc" << qint64(3) << false << kind;
        QTest::newRow("no extension") << "README" << qint64(3) << false << kind;
        QTest::newRow("pdf in the folder name only") << "x.pdf/readme" << qint64(3) << false << kind;
    }
    void uploadCheck()
    {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(bool, valid);
        QFETCH(QString, toast);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        // Creates the "x.pdf" folder for the row whose dot is only in the folder name.
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Resize sets the exact byte count without writing content, so only the name and the size
        // reach the check.
        QVERIFY(file.resize(size));
        file.close();
        QCOMPARE(KavriUtils::isChatUploadFileValid(path), valid);
        QCOMPARE(m_feedback.toastTexts().join('|'), toast);
        if (!toast.isEmpty())
            QCOMPARE(m_feedback.toasts.front().type, 2);
    }
};

// Needs only a core application, since nothing here draws a widget.
QTEST_GUILESS_MAIN(TestCodeBlockActions)
#include "tst_code_block_actions.moc"

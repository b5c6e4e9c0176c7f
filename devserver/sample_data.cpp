/*
 * Fills a ModelData with sample content for one user. This covers generated avatars and pictures,
 * three files that also become segmented knowledge-base documents, two datasets, assistants
 * grouped into categories, chats, drawing tasks, recommended works, feedback and help articles.
 * loadSample builds these in dependency order, because later records hold ids returned by earlier
 * steps: documents come before datasets, datasets before assistants, and assistants before
 * categories and chats. Most ids come from nextId, but user 1 and assistant 1 are fixed literals
 * that other records repeat. The constants in the anonymous namespace are used twice, once as file
 * bytes and once as document text.
 */
#include "devserver/model_data.h"

#include "devserver/draw_images.h"
#include "devserver/model_call.h"
#include "devserver/sample_files.h"
#include "devserver/text_segments.h"

#include <QSize>

#include <array>
#include <map>

namespace devserver {
namespace {
// Each inner list becomes one PDF page, with its first entry as the heading. The sample chat's
// reference indexes this list directly, so entry [1][3] must stay the automatic-segmentation line.
const std::vector<QStringList> kGuidePages = {
    {QStringLiteral("Chapter 1. Getting started"),
     QStringLiteral("Sorvel is a desktop assistant that answers questions with the help of your own documents."),
     QStringLiteral("Sign in with your mobile number and the SMS code to open the home page."),
     QStringLiteral("The left menu holds Explore, Chat, Painting and Mine."),
     QStringLiteral("Explore lists ready-made assistants grouped in categories."),
     QStringLiteral("Add an assistant to your list to chat with it at any time.")},
    {QStringLiteral("Chapter 2. Knowledge bases"),
     QStringLiteral("A knowledge base is a set of documents that an assistant can cite in its replies."),
     QStringLiteral("Upload pdf or txt documents, then preview how they are cut into segments."),
     QStringLiteral("Automatic segmentation splits at blank lines and full stops, up to 300 characters."),
     QStringLiteral("Custom segmentation uses your own separators and a maximum length of 200 to 300."),
     QStringLiteral("Run a hit test to see which segments answer a question and how well they match.")},
    {QStringLiteral("Chapter 3. Painting"),
     QStringLiteral("Describe a picture in words and pick a ratio and a style to start a drawing task."),
     QStringLiteral("A task reports its progress until the image is ready."),
     QStringLiteral("Use U1 to U4 to upscale one of the four images, or V1 to V4 to vary it."),
     QStringLiteral("Save an image to a file or copy it to the clipboard from its menu."),
     QStringLiteral("Recommended works show prompts that you can reuse with one click.")},
};

// Stored as the UTF-8 bytes of the notes file and also used as that document's text. Its blank
// lines are the first places the automatic rule cuts.
const QString kNotes = QStringLiteral(
    "索维使用笔记\n\n"
    "一、对话\n"
    "在对话页输入问题后按回车发送，回答会逐字显示。回答生成中可以点击暂停按钮停止回答。\n"
    "对回答不满意时，可以点击重新生成，或者编辑上一条问题后重新发送。\n\n"
    "二、附件\n"
    "支持上传图片（jpg、png、gif，不超过5MB）和文档（pdf、docx、txt，不超过10MB）。\n"
    "上传完成后再发送问题，助手会结合附件内容回答。\n\n"
    "三、知识库\n"
    "知识库由多个文档组成。创建知识库时可以选择自动分段或自定义分段。\n"
    "命中测试会列出与问题最相关的段落，并给出命中率。\n\n"
    "四、快捷键\n"
    "Enter 发送消息，Shift+Enter 换行。\n");

// Entry 0 becomes the page heading and the rest become paragraphs. Joined with newlines, the list
// is also the FAQ document's text.
const QStringList kFaqLines = {
    QStringLiteral("常见问题"),
    QStringLiteral("收不到验证码怎么办？请确认手机号正确，并在一分钟后重新获取验证码。"),
    QStringLiteral("如何创建自己的助手？在我的页面点击创建助手，填写名称和角色设定即可。"),
    QStringLiteral("知识库文档一直处于处理中？文档较大时处理需要一些时间，请稍后刷新。"),
    QStringLiteral("绘画任务失败了怎么办？可以修改提示词后点击重新生成。"),
};

// Builds the FAQ page from kFaqLines: entry 0 goes into an h1 and entries 1 onward each go into a
// p element. The lines are inserted exactly as written.
QString faqHtml()
{
    QString html = QStringLiteral("<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>常见问题</title></head><body>");
    html += QStringLiteral("<h1>%1</h1>").arg(kFaqLines.first());
    for (qsizetype i = 1; i < kFaqLines.size(); ++i)
        html += QStringLiteral("<p>%1</p>").arg(kFaqLines[i]);
    return html + QStringLiteral("</body></html>");
}

// Questions and answers of the long sample conversation.
const QStringList kTopics = {
    QStringLiteral("时间管理"), QStringLiteral("读书笔记"), QStringLiteral("晨跑计划"), QStringLiteral("学习英语"),
    QStringLiteral("做周报"),   QStringLiteral("整理房间"), QStringLiteral("旅行清单"), QStringLiteral("写简历"),
};
} // namespace

void ModelData::loadSample()
{
    // Every relative date below is offset from this single timestamp, so the ages of the sample
    // records agree with each other.
    const QDateTime now = QDateTime::currentDateTime();

    // Avatars and the user.
    const QString avatarUser = addImage(QStringLiteral("avatar-user.png"), 96, 96, 31);
    std::vector<QString> avatars;
    // Eight avatars, indexed 0 to 7 by the assistants below. Their seeds step by 47: 40, 87, and
    // so on up to 369.
    for (quint32 i = 0; i < 8; ++i)
        avatars.push_back(addImage(QStringLiteral("avatar-%1.png").arg(i + 1), 96, 96, 40 + 47 * i));
    // Id 1 is fixed. Every ownerId of 1 below, and the key of attached, match this user.
    users.push_back({1, QString::fromLatin1(kSamplePhone), QStringLiteral("小索"), avatarUser,
                     QStringLiteral("喜欢画画和读书"), QStringLiteral("1995-06-18"), 1, 1});

    // Documents of the sample knowledge bases.
    const auto addDocument = [&](const QString &name, const QString &path, const QString &text, int ageDays) {
        // Registers a document owned by user 1, dated ageDays back, with status 1. Returns the new
        // id so dataset lists can refer to it.
        DocumentRecord d;
        d.id = nextId();
        d.ownerId = 1;
        d.name = name;
        d.filePath = path;
        d.text = text;
        d.createdAt = now.addDays(-ageDays);
        d.status = 1;
        // Segments are computed once, here, with the automatic rule, so hit tests on sample
        // documents work without any upload step.
        d.segments = segmentText(text, SegmentRule::automatic());
        documents.push_back(d);
        return d.id;
    };
    // The files are stored before the documents, because each document's filePath and the chat
    // reference reuse the paths returned here.
    guidePdf = addFile(QStringLiteral("sorvel-guide.pdf"), "application/pdf", makePdf(QStringLiteral("Sorvel Desktop Guide"), kGuidePages));
    notesTxt = addFile(QStringLiteral("使用笔记.txt"), "text/plain; charset=utf-8", kNotes.toUtf8());
    // Inside this member function the member named faqHtml hides the anonymous-namespace function,
    // so the call must be qualified.
    faqHtml = addFile(QStringLiteral("常见问题.html"), "text/html; charset=utf-8", devserver::faqHtml().toUtf8());
    QStringList guideText;
    for (const QStringList &page : kGuidePages)
        guideText << page.join('\n');
    // Lines within a page are joined by newline and pages by a form feed. The automatic rule does
    // not cut at a form feed, so a page's last line and the next page's heading share one segment,
    // and tidying turns the feed into a space.
    const qint64 guideId = addDocument(QStringLiteral("sorvel-guide.pdf"), guidePdf, guideText.join('\f'), 6);
    const qint64 notesId = addDocument(QStringLiteral("使用笔记.txt"), notesTxt, kNotes, 3);
    const qint64 faqId = addDocument(QStringLiteral("常见问题.html"), faqHtml, kFaqLines.join('\n'), 1);
    datasets.push_back({nextId(), 1, QStringLiteral("产品手册"), QStringLiteral("索维桌面版的使用说明与常见问题"), {guideId, notesId, faqId}});
    // Read at once: back() is the manual dataset just pushed, and the official assistant links to
    // it.
    const qint64 manualId = datasets.back().id;
    datasets.push_back({nextId(), 1, QStringLiteral("学习资料"), QStringLiteral("读书与学习笔记"), {notesId}});

    // Assistants: the official one, the square, the role templates and the user's own.
    const auto addAssistant = [&](AssistantRecord a) {
        // The id is read from the stored record after the move, not from the argument.
        assistants.push_back(std::move(a));
        return assistants.back().id;
    };
    AssistantRecord official;
    // A fixed id, not from nextId, because the first category and the attached list name this
    // assistant by the literal 1.
    official.id = 1;
    official.categoryId = 1;
    official.name = QStringLiteral("索维助手");
    official.avatar = avatars[0];
    official.briefIntro = QStringLiteral("官方通用助手，能深度思考，会引用产品手册回答");
    official.prompt = QStringLiteral("你是索维的官方助手，回答准确、有条理。");
    official.intro = QStringLiteral("你好，我是索维助手，可以回答问题、整理思路，也能查阅你的产品手册。");
    official.isOfficial = true;
    official.canUploadFile = true;
    official.thinks = true;
    official.datasets = {manualId};
    addAssistant(official);

    const auto squareAssistant = [&](qint64 category, const QString &name, const QString &brief, const QString &url,
                                     bool upload, bool thinks, int avatar) {
        // Square assistants leave ownerId at its default, unlike the user's own assistant. Their
        // prompt and intro are built from name and brief, and avatar must be an index from 0 to 7.
        AssistantRecord a;
        a.id = nextId();
        a.categoryId = category;
        a.name = name;
        a.avatar = avatars[size_t(avatar)];
        a.briefIntro = brief;
        a.prompt = QStringLiteral("你是%1。%2").arg(name, brief);
        a.intro = QStringLiteral("你好，我是%1，%2。").arg(name, brief);
        // Empty for most assistants. Only the painting-prompt and agent-designer assistants are
        // given a redirect link.
        a.buttonRedirectUrl = url;
        a.canUploadFile = upload;
        a.thinks = thinks;
        return addAssistant(a);
    };
    // The arguments after the URL are: can upload files, thinks, and avatar index.
    const qint64 coder = squareAssistant(1, QStringLiteral("代码专家"), QStringLiteral("帮你写代码、查错误、讲原理"), {}, true, true, 1);
    const qint64 painter = squareAssistant(3, QStringLiteral("绘画提示词助手"), QStringLiteral("把你的想法写成绘画提示词"),
                                           QStringLiteral("sorvel://goToDrawPage"), false, false, 2);
    const qint64 creator = squareAssistant(3, QStringLiteral("智能体设计师"), QStringLiteral("帮你设计一个专属智能体"),
                                           QStringLiteral("sorvel://goToCreateAgent"), false, false, 3);
    const qint64 writer = squareAssistant(4, QStringLiteral("写作教练"), QStringLiteral("润色文章、拟写标题和提纲"), {}, true, false, 4);
    const qint64 english = squareAssistant(4, QStringLiteral("英语老师"), QStringLiteral("陪你练习英语口语和写作"), {}, false, false, 5);
    const qint64 tmplTeacher = squareAssistant(2, QStringLiteral("耐心的老师"), QStringLiteral("循序渐进地讲解知识点"), {}, false, false, 6);
    const qint64 tmplFriend = squareAssistant(2, QStringLiteral("知心朋友"), QStringLiteral("倾听你的烦恼并给出建议"), {}, false, false, 7);
    // Reuses avatar 2, the same one the painting-prompt assistant has.
    const qint64 tmplPlanner = squareAssistant(2, QStringLiteral("旅行规划师"), QStringLiteral("根据预算规划行程"), {}, false, false, 2);

    AssistantRecord mine;
    mine.id = nextId();
    mine.ownerId = 1;
    mine.name = QStringLiteral("我的读书助手");
    mine.avatar = avatars[4];
    mine.briefIntro = QStringLiteral("帮我整理读书笔记");
    mine.prompt = QStringLiteral("你是我的读书助手，帮我提炼书中的要点。");
    mine.intro = QStringLiteral("今天想聊哪本书？");
    mine.canUploadFile = true;
    mine.replyStyle = 2;
    // datasets.back() is now the study dataset, the last one pushed, which holds only the notes
    // document.
    mine.datasets = {datasets.back().id};
    const qint64 mineId = addAssistant(mine);

    // Each category lists assistants by id. The writer appears in categories 1 and 4 although its
    // own categoryId is 4, and category 1 names the official assistant by its fixed id 1.
    categories = {
        {1, QStringLiteral("热门推荐"), QStringLiteral("大家都在用"), 1, 1, {1, coder, writer}},
        {2, QStringLiteral("角色模板"), QStringLiteral("快速创建助手的模板"), 2, 2, {tmplTeacher, tmplFriend, tmplPlanner}},
        {3, QStringLiteral("创意工具"), QStringLiteral("绘画与智能体"), 3, 1, {painter, creator}},
        {4, QStringLiteral("学习成长"), QStringLiteral("写作与语言"), 4, 1, {writer, english}},
    };
    // Key 1 is the sample user's id. The list mixes the official assistant, two square assistants
    // and the user's own assistant.
    attached[1] = {1, coder, painter, mineId};

    // Conversations: one long enough to page (35 exchanges), and a few short ones.
    const auto addChat = [&](qint64 assistant, const QString &title, const QDateTime &at) -> ChatRecord & {
        // Returns a reference into chats. Each chat below is completely filled before the next
        // addChat call, so no reference is used across a later push_back.
        ChatRecord c;
        c.id = nextId();
        c.assistantId = assistant;
        c.ownerId = 1;
        c.title = title;
        c.createdAt = at;
        chats.push_back(c);
        return chats.back();
    };
    const auto exchange = [&](ChatRecord &c, const QString &question, const QString &answer, const QDateTime &at,
                              const Json &reference = Json::array()) {
        // Each exchange adds two messages with fresh ids: the question at the given time, and the
        // answer five seconds later carrying the reference data, which is empty by default.
        c.messages.push_back({nextId(), 1, question, false, false, at, Json::array(), Json::array()});
        c.messages.push_back({nextId(), 2, answer, false, false, at.addSecs(5), reference, Json::array()});
    };
    ChatRecord &longChat = addChat(1, QStringLiteral("生活与学习小问答"), now.addDays(-8));
    // Thirty-five exchanges make 70 messages, enough to need paging. Topics cycle through the
    // eight in kTopics, 600 s apart: for example, i = 9 uses topic 1 at 90 minutes after creation,
    // and the last exchange (i = 34) is 5 h 40 min in.
    for (int i = 0; i < 35; ++i) {
        const QString topic = kTopics[i % kTopics.size()];
        const QDateTime at = longChat.createdAt.addSecs(i * 600);
        // The answer wraps a reasoning block in think tags and then gives Markdown text. Its
        // single arg call fills all three %1 markers with the topic.
        exchange(longChat, QStringLiteral("第%1个问题：关于%2有什么建议？").arg(i + 1).arg(topic),
                 QStringLiteral("<think>\n先想想%1最常见的难点。\n</think>\n\n关于**%1**，建议：\n\n1. 定一个小目标；\n2. 每天固定时间执行；\n3. 每周复盘一次。#%1#")
                     .arg(topic),
                 at);
    }
    ChatRecord &manualChat = addChat(1, QStringLiteral("知识库怎么分段"), now.addDays(-1));
    // The reference quotes kGuidePages[1][3] as page 2, which is the page makePdf gives to the
    // second entry of kGuidePages.
    exchange(manualChat, QStringLiteral("知识库的自动分段是怎么做的？"),
             QStringLiteral("自动分段会在空行和句号处切分，每段不超过 300 个字符。"), manualChat.createdAt,
             Json::array({{{"url", u8(guidePdf)}, {"file_name", "sorvel-guide.pdf"},
                           {"content", Json::array({{{"text", Json::array({u8(kGuidePages[1][3])})}, {"page", 2}}})}}}));
    // The chat is created with an empty title and named afterwards through the returned reference.
    ChatRecord &today = addChat(1, QString(), now.addSecs(-3600));
    today.title = QStringLiteral("今天的计划");
    exchange(today, QStringLiteral("帮我列一个今天的计划"), QStringLiteral("| 时间 | 事项 |\n|---|---|\n| 上午 | 写周报 |\n| 下午 | 读书一小时 |"),
             today.createdAt);
    ChatRecord &code = addChat(coder, QStringLiteral("Java 里的 Map"), now.addDays(-2));
    exchange(code, QStringLiteral("HashMap 和 TreeMap 有什么区别？"),
             QStringLiteral("`HashMap` 无序、查找快；`TreeMap` 按键排序。\n\n```java\nMap<String, Integer> m = new TreeMap<>();\n```"),
             code.createdAt);

    // Drawing tasks: finished ones with images, and one still running.
    const auto addTask = [&](const QString &prompt, const QString &parameters, const QString &status, int ageDays) {
        DrawTaskRecord t;
        t.id = nextId();
        t.ownerId = 1;
        // The task id is "17" followed by the record id zero-padded to 11 digits; for example, id
        // 42 gives 1700000000042.
        t.taskId = QStringLiteral("17%1").arg(t.id, 11, 10, QLatin1Char('0'));
        t.action = QStringLiteral("IMAGINE");
        t.textPrompt = prompt;
        t.parameters = parameters;
        t.status = status;
        t.createdAt = now.addDays(-ageDays);
        // Milliseconds since the epoch, taken from the same backdated createdAt.
        t.startTime = t.createdAt.toMSecsSinceEpoch();
        // Only finished tasks get polls = 99 and a picture; the running task keeps the defaults.
        // imagePath is set before push_back, so the stored copy carries it.
        if (status == QLatin1String("SUCCESS")) {
            t.polls = 99;
            t.imagePath = addDrawImage(*this, t);
        }
        drawTasks.push_back(t);
    };
    addTask(QStringLiteral("湖边的清晨，薄雾，水彩风格"), QStringLiteral("--ar 1:1 --v 6"), QStringLiteral("SUCCESS"), 3);
    addTask(QStringLiteral("赛博朋克城市夜景，霓虹灯"), QStringLiteral("--ar 1:1 --v 6"), QStringLiteral("SUCCESS"), 1);
    // ageDays 0 means the still-running task was created now.
    addTask(QStringLiteral("雪山下的小木屋"), QStringLiteral("--ar 1:1 --v 6"), QStringLiteral("IN_PROGRESS"), 0);

    // Recommended works.
    const auto work = [&](const QString &title, const QString &prompt, const QString &ratio, const QString &style, quint32 seed) {
        // The picture has the work's own ratio.
        static const std::map<QString, QSize> sizes{{QStringLiteral("radio_16_9"), {512, 288}},
                                                    {QStringLiteral("radio_9_16"), {288, 512}},
                                                    {QStringLiteral("radio_4_3"), {512, 384}},
                                                    {QStringLiteral("radio_3_4"), {384, 512}}};
        // The static map is built once and shared by every call.
        const auto it = sizes.find(ratio);
        // A ratio missing from the map, such as radio_1_1, falls back to a 448-pixel square;
        // radio_16_9, for example, gives 512 x 288.
        const QSize size = it == sizes.end() ? QSize(448, 448) : it->second;
        return RecommendWork{nextId(), title,
                             addImage(QStringLiteral("work-%1.png").arg(seed), size.width(), size.height(), seed),
                             prompt, ratio, style};
    };
    // Each row is title, prompt, ratio and style. The seed grows by 53 per row, so the three
    // groups use seeds 12 to 224, 231 to 390 and 402 to 561, and every work-seed file name is
    // distinct.
    const auto works = [&](std::initializer_list<std::array<const char16_t *, 4>> rows, quint32 seed) {
        std::vector<RecommendWork> out;
        for (const auto &row : rows) {
            out.push_back(work(QString::fromUtf16(row[0]), QString::fromUtf16(row[1]), QString::fromUtf16(row[2]),
                               QString::fromUtf16(row[3]), seed));
            seed += 53;
        }
        return out;
    };
    recommends.push_back({1, QStringLiteral("风景"), QStringLiteral("山川湖海"),
                          works({{u"晨雾", u"湖边的清晨，薄雾，柔和的光线", u"radio_16_9", u"watercolorPainting"},
                                 {u"山谷", u"金色阳光下的山谷，电影感构图", u"radio_1_1", u"cinematic"},
                                 {u"晚霞", u"海边晚霞，剪影，温暖的色调", u"radio_9_16", u"landscape"},
                                 {u"雪山", u"雪山倒映在湖面，清澈的天空", u"radio_4_3", u"fmPhotography"},
                                 {u"竹林", u"雨后的竹林小径，水墨意境", u"radio_3_4", u"inkWashPaintingStyle"}},
                                12)});
    recommends.push_back({2, QStringLiteral("城市"), QStringLiteral("街景与建筑"),
                          works({{u"霓虹", u"赛博朋克城市夜景，霓虹灯，雨夜", u"radio_16_9", u"cyberpunk"},
                                 {u"小巷", u"老城区的小巷，午后阳光", u"radio_4_3", u"illustration"},
                                 {u"星港", u"未来的太空港口，飞船起降", u"radio_9_16", u"star"},
                                 {u"街角", u"街角的咖啡馆，黑白胶片", u"radio_1_1", u"blackAndWhite"}},
                                231)});
    recommends.push_back({3, QStringLiteral("插画"), QStringLiteral("可爱的插画"),
                          works({{u"少女", u"樱花树下的少女，日系动漫", u"radio_3_4", u"anime"},
                                 {u"猫咪", u"窗台上打盹的橘猫，温暖的午后", u"radio_1_1", u"manga"},
                                 {u"海报", u"复古电影海报，宇航员与月亮", u"radio_9_16", u"posterstyle"},
                                 {u"梦境", u"漂浮的岛屿与时钟，超现实", u"radio_16_9", u"surrealism"}},
                                402)});

    // Feedback and help.
    const auto stamp = [&](int daysAgo, int hour) {
        // Returns midnight of the day daysAgo back, plus hour hours and 17 minutes, as text; for
        // example, stamp(12, 9) is that day at 09:17:00.
        return now.addDays(-daysAgo).date().startOfDay().addSecs(hour * 3600 + 17 * 60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    };
    const QString shotA = addImage(QStringLiteral("feedback-1.png"), 640, 400, 501);
    const QString shotB = addImage(QStringLiteral("feedback-2.png"), 400, 640, 502);
    const QString shotC = addImage(QStringLiteral("feedback-3.png"), 512, 512, 503);
    feedback.push_back({1, QStringLiteral("希望对话支持导出为文档。"), QString(), QString(), 0, stamp(12, 9),
                        QStringLiteral("感谢建议！导出功能已在计划中，预计下个版本上线。"), stamp(11, 10)});
    // Two screenshots share one field, joined by two bars.
    feedback.push_back({1, QStringLiteral("绘画页面偶尔加载很慢，截图如下。"), shotA + QStringLiteral("||") + shotB,
                        QString::fromLatin1(kSamplePhone), 1, stamp(5, 14),
                        QStringLiteral("已定位到图片服务的缓存问题，现已修复，请更新后再试。"), stamp(4, 16)});
    // The last two fields are empty, where the other entries carry a reply text and a reply time.
    feedback.push_back({1, QStringLiteral("知识库能否支持 Word 文档？"), shotC, QString(), 2, stamp(2, 20), QString(), QString()});

    const QString helpPicture = addImage(QStringLiteral("help-steps.png"), 560, 300, 611);
    // Only the second article has a picture: its HTML holds an {image} marker, and helpPicture
    // sits in the field after its date, while the other articles leave that field empty.
    problems = {
        {QStringLiteral("1"), QStringLiteral("收不到验证码怎么办？"),
         QStringLiteral("<h2>收不到验证码</h2><p>请按下面的顺序检查：</p>"
                        "<ol><li>确认手机号输入正确，且为中国大陆手机号；</li><li>检查短信是否被手机安全软件拦截；</li>"
                        "<li>等待 <b>60 秒</b>后重新获取。</li></ol><p>仍未收到时，请通过“帮助与反馈”联系我们。</p>"),
         stamp(30, 9), QString(), 128, 6},
        {QStringLiteral("2"), QStringLiteral("如何创建自己的助手？"),
         QStringLiteral("<h2>创建助手</h2><p>在“我的”页面点击“创建助手”，然后：</p>"
                        "<ul><li>填写助手的名称；</li><li>写下角色设定，说明助手擅长什么、怎样回答；</li>"
                        "<li>点击“创建智能体”。</li></ul><p><img src=\"{image}\" alt=\"创建助手的步骤\" width=\"560\"></p>"
                        "<h3>小提示</h3><p>创建后可以在“角色训练”中继续调整，并随时预览效果。</p>"),
         stamp(20, 11), helpPicture, 96, 3},
        {QStringLiteral("3"), QStringLiteral("知识库支持哪些文件？"),
         QStringLiteral("<h2>支持的文件</h2><ul><li><code>pdf</code>：每份不超过 10MB；</li><li><code>txt</code>：UTF-8 编码。</li></ul>"
                        "<p>文件上传后会自动分段，处理完成即可在对话中使用。</p>"),
         stamp(10, 15), QString(), 57, 9},
        {QStringLiteral("4"), QStringLiteral("绘画任务失败了怎么办？"),
         QStringLiteral("<h2>绘画任务失败</h2><p>常见原因有：</p><ol><li>提示词包含不允许的内容；</li><li>参考图无法读取。</li></ol>"
                        "<p>修改提示词或更换参考图后，点击<b>重新生成</b>即可。</p>"),
         stamp(6, 10), QString(), 33, 4},
    };
}
} // namespace devserver

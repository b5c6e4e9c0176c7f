/*
 * Serves the chat "send" and "stop" endpoints with made-up streamed replies. sendMessage checks
 * the question and its attachments, may cut the conversation back to an earlier question, and
 * fills a ReplyPlan whose text depends on a question prefix and on the assistant's redirect URL,
 * name and settings. It then stores the user message and an empty reply, and turns the plan into a
 * queue of events. A pull callback sends those events one at a time and applies each one to the
 * stored reply as it goes out. The stop endpoint shares the chat's streamingMsgId and stopAsked
 * with that callback: a stop request or a newer question changes them, and the callback checks
 * them before every line.
 */
#include "devserver/ai_model.h"

#include "devserver/dev_server.h"
#include "devserver/text_segments.h"

#include <deque>
#include <memory>

namespace devserver {
namespace {
// What one reply will say, decided when the question arrives.
struct ReplyPlan {
    QString thinking;
    QString answer;
    Json reference = Json::array();
    QString errorMsg;      // an "error" event instead of a reply
    QString violationText; // a "violation" event instead of a reply
};

// Pieces of one to four characters, as a model emits tokens.
QStringList tokensOf(const QString &text)
{
    // The sizes cycle in a fixed order, so a given text is always cut the same way: "abcdefgh"
    // gives "ab", "cde", "f", "gh".
    static const int sizes[] = {2, 3, 1, 4, 2, 2, 3};
    QStringList out;
    int k = 0;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype n = sizes[k++ % 7];
        // When a piece would end on a high surrogate, it grows by one to take the low half. The
        // check is skipped when the piece already reaches the end, because mid then just returns
        // whatever is left.
        if (i + n < text.size() && text[i + n - 1].isHighSurrogate())
            ++n; // never split a surrogate pair
        out << text.mid(i, n);
        i += n;
    }
    return out;
}

QString codeReply(const QString &question)
{
    // Only the first 40 characters of the question are quoted; the rest of the reply is fixed
    // text.
    return QStringLiteral(
               "下面是一个可以直接运行的示例，演示如何统计一段文字中每个词出现的次数：\n\n"
               "```java\nimport java.util.*;\n\npublic class WordCount {\n"
               "    public static void main(String[] args) {\n"
               "        String text = \"to be or not to be\";\n"
               "        Map<String, Integer> counts = new TreeMap<>();\n"
               "        for (String word : text.split(\"\\\\s+\")) {\n"
               "            counts.merge(word, 1, Integer::sum);\n        }\n"
               "        System.out.println(counts);\n    }\n}\n```\n\n"
               "| 步骤 | 说明 |\n|---|---|\n| 1 | 按空白切分文字 |\n| 2 | 用 `merge` 累加次数 |\n| 3 | `TreeMap` 让输出按字母排序 |\n\n"
               "关于你的问题「%1」，如果还需要其他语言的版本，告诉我即可。#Java# #代码示例#")
        .arg(question.left(40));
}

QString drawPromptReply(const QString &question)
{
    // The first 60 characters of the question become the subject of the prompt inside the fenced
    // block.
    return QStringLiteral("根据你的描述，我整理了一段绘画提示词，点击代码块上的「绘制」即可直接生成：\n\n"
                          "```\n%1, golden hour, soft volumetric light, highly detailed, 8k --ar 16:9\n```\n\n"
                          "- **主体**：保留你描述的核心元素\n- **光线**：黄昏逆光，氛围更柔和\n- **画幅**：16:9 横幅\n\n#绘画提示词#")
        .arg(question.left(60));
}

QString createAgentReply(const QString &question)
{
    // The first 8 characters of the question are used in both the name line and the setting line.
    return QStringLiteral("我为你设计了一个智能体，点击代码块上的「创建」即可一键创建：\n\n"
                          "```\n角色名称：%1助手\n角色设定：你是一位耐心、专业的%1顾问，回答简洁清晰，必要时给出步骤和示例。\n```\n\n"
                          "创建后还可以在「角色训练」中继续调整回复风格。#智能体#")
        .arg(question.left(8));
}

// The opening words of each reply style ("reply_style" 1-5).
QString styleOpener(qint64 style, const QString &name)
{
    // Any style other than 2 to 5, including 1 and 0, gets the default opener.
    switch (style) {
    case 2:
        return QStringLiteral("您好，我是%1。以下是专业分析：").arg(name);
    case 3:
        return QStringLiteral("亲爱的朋友，我是%1，很高兴陪你聊聊 ❤").arg(name);
    case 4:
        return QStringLiteral("哈哈，%1上线啦！先别急，听我慢慢道来：").arg(name);
    case 5:
        return QStringLiteral("嗨嗨～我是%1呀 (｡･ω･｡)").arg(name);
    default:
        return QStringLiteral("你好！我是**%1**。").arg(name);
    }
}

// A reply in the assistant's role: its setting, reply style, language, dialogue mode and
// diversity all show in the text.
QString generalReply(const AssistantRecord &a, const QString &question, int round, const Json &files)
{
    // dialogueMode 2 hides the round note. replyDiversity 3 drops the table and the command
    // example, which appear only in the Chinese text.
    const bool single = a.dialogueMode == 2;
    const bool concise = a.replyDiversity == 3;
    // replyLanguage 2 gives a fixed English reply that ignores the reply style, the uploaded files
    // and the diversity setting.
    if (a.replyLanguage == 2) {
        QString text = QStringLiteral("Hello! I am **%1**. About \"%2\", here is my answer:\n\n").arg(a.name, question.left(60));
        if (!a.prompt.isEmpty())
            text += QStringLiteral("> Role: %1\n\n").arg(a.prompt.left(60));
        text += QStringLiteral("1. **Set the goal**: split the question into small steps;\n"
                               "2. **Gather facts**: read the documents and note key data;\n"
                               "3. **Sum up**: compare the options.\n\n");
        if (round > 1 && !single)
            text += QStringLiteral("(This is round %1 of our conversation.)\n\n").arg(round);
        return text + QStringLiteral("Hope this helps! #%1#").arg(a.name);
    }
    QString text = styleOpener(a.replyStyle, a.name) + QStringLiteral("关于「%1」，我的理解如下：\n\n").arg(question.left(60));
    if (!a.prompt.isEmpty())
        text += QStringLiteral("> 角色设定：%1\n\n").arg(a.prompt.left(60));
    if (!files.empty()) {
        QStringList names;
        // Each file's name comes from its "file_name" key, or an empty string when that key is
        // missing.
        for (const Json &f : files)
            names << qs(f.value("file_name", std::string()));
        text += QStringLiteral("我已收到你上传的文件：%1。\n\n").arg(names.join(QStringLiteral("、")));
    }
    text += QStringLiteral("1. **先明确目标**：把问题拆成可以验证的小步骤；\n"
                           "2. **再收集信息**：查阅相关文档，记录关键数据；\n"
                           "3. **最后总结**：用表格对比几种方案。\n\n");
    if (!concise)
        text += QStringLiteral("| 方案 | 优点 | 注意 |\n|---|---|---|\n| 快速试验 | 反馈快 | 需要记录结果 |\n| 系统调研 | 更全面 | 耗时较长 |\n\n"
                               "示例命令：\n\n```bash\necho \"hello sorvel\"\n```\n\n");
    if (round > 1 && !single)
        text += QStringLiteral("（这是我们本次对话的第 %1 轮，我会结合前面的内容回答。）\n\n").arg(round);
    text += QStringLiteral("希望对你有帮助！#%1#").arg(a.name);
    return text;
}

QString thinkingFor(const QString &question)
{
    return QStringLiteral("用户问的是「%1」。先确认问题的重点，再想想有哪些资料可以引用，最后组织成分点的回答，并附上一个表格方便对比。")
        .arg(question.left(40));
}
} // namespace

void AiModel::installStream(DevServer &ai)
{
    // This endpoint is registered as raw because it returns a streamed Reply rather than a Json
    // value.
    rawEndpoint(ai, m_data, "POST", "/api/v1/chat/send-msg/", AuthForm::Bearer,
                [this](Call &call) { return sendMessage(call); });

    endpoint(ai, m_data, "POST", "/api/v1/chat/stop-msg/", AuthForm::Bearer, [this](Call &call) -> Json {
        ChatRecord &c = ownChat(call, call.body().integer("chat_id"));
        // A stop request when nothing is streaming changes nothing and still succeeds.
        if (c.streamingMsgId != 0) {
            // The streaming callback sees stopAsked before its next line and sends a final "stop"
            // event.
            c.stopAsked = true;
            // The client drops the connection once the stop succeeds: mark it now.
            for (MessageRecord &m : c.messages) {
                if (m.id == c.streamingMsgId)
                    m.isStopped = true;
            }
        }
        return Json::object();
    });
}

Reply AiModel::sendMessage(Call &call)
{
    const Fields b = call.body();
    const QString question = b.text("message");
    ChatRecord &chat = ownChat(call, b.integer("chat_id"));
    const std::optional<qint64> from = b.optInteger("start_from_msg_id");
    Json files = Json::array();
    // Each attachment must be an object whose id names an upload owned by the caller. Its url,
    // name and type are read only for the Fields checks; their values are not used here.
    if (const Json *list = b.optList("upload_file_list")) {
        for (size_t i = 0; i < list->size(); ++i) {
            if (!(*list)[i].is_object())
                throw Rejected{kBadRequest, QStringLiteral("参数 upload_file_list 的元素应为对象")};
            const Fields f((*list)[i], QStringLiteral("upload_file_list[%1]").arg(i));
            const qint64 id = f.idText("id");
            f.text("file_url");
            f.text("file_name");
            f.text("file_type");
            const auto up = m_data.uploads.find(id);
            if (up == m_data.uploads.end() || up->second.ownerId != call.userId())
                throw Rejected{kBadRequest, QStringLiteral("附件 %1 不存在").arg(id)};
            // The entry is kept exactly as the client sent it, so the stored user message carries
            // the client's own objects.
            files.push_back((*list)[i]);
        }
    }
    // A message may be blank only when it has at least one attachment.
    if (question.trimmed().isEmpty() && files.empty())
        throw Rejected{kBadRequest, QStringLiteral("消息不能为空")};
    // start_from_msg_id must name a user message (sender 1). That message and everything after it
    // are erased, so the new question takes its place.
    if (from) {
        const auto it = std::find_if(chat.messages.begin(), chat.messages.end(),
                                     [&](const MessageRecord &m) { return m.id == *from && m.sender == 1; });
        if (it == chat.messages.end())
            throw Rejected{kBadRequest, QStringLiteral("消息 %1 不存在").arg(*from)};
        chat.messages.erase(it, chat.messages.end()); // the conversation restarts from that question
    }
    const AssistantRecord *found = m_data.assistant(chat.assistantId);
    if (!found)
        throw Rejected{kNotFound, QStringLiteral("助手不存在")};
    const AssistantRecord &assistant = *found;

    ReplyPlan plan;
    // The "/error" and "/violation" prefixes force those outcomes and take precedence over every
    // other rule.
    if (question.startsWith(QLatin1String("/error")))
        plan.errorMsg = QStringLiteral("模型服务繁忙，请稍后再试");
    else if (question.startsWith(QLatin1String("/violation")))
        plan.violationText = QStringLiteral("很抱歉，该问题涉及敏感内容，我暂时无法回答。");
    else {
        // round is the number of user messages left after any truncation, plus one for this
        // question: two earlier questions give round 3.
        int round = 1;
        for (const MessageRecord &m : chat.messages)
            round += m.sender == 1 ? 1 : 0;
        const QString authority = assistant.buttonRedirectUrl.section(QLatin1String("://"), 1).section('/', 0, 0).toLower();
        if (authority == QLatin1String("gotodrawpage"))
            plan.answer = drawPromptReply(question);
        else if (authority == QLatin1String("gotocreateagent"))
            plan.answer = createAgentReply(question);
        else if (assistant.name.contains(QStringLiteral("代码")))
            plan.answer = codeReply(question);
        else
            plan.answer = generalReply(assistant, question, round, files);
        if (assistant.thinks)
            plan.thinking = thinkingFor(question);
        plan.reference = referencesFor(call, assistant, question);
        // The first reference's file name and its first text piece are quoted ahead of the answer,
        // so the reply opens with a citation.
        if (!plan.reference.empty()) {
            const Json &first = plan.reference[0];
            plan.answer = QStringLiteral("根据《%1》中的内容：“%2”\n\n")
                              .arg(qs(first["file_name"].get<std::string>()), qs(first["content"][0]["text"][0].get<std::string>())) +
                          plan.answer;
        }
    }

    MessageRecord user;
    user.id = m_data.nextId();
    user.sender = 1;
    user.content = question;
    user.createdAt = QDateTime::currentDateTime();
    user.uploadFiles = files;
    MessageRecord reply;
    reply.id = m_data.nextId();
    reply.sender = 2;
    reply.createdAt = user.createdAt;
    chat.messages.push_back(user);
    // On a forced error only the question is stored. The reply id still becomes the streaming id
    // so the error event can go out, but the callback then finds no stored message and applies
    // nothing.
    if (plan.errorMsg.isEmpty())
        chat.messages.push_back(reply); // a failed reply is not kept
    // Setting the streaming id ends any earlier stream of this chat at its next step. Resetting
    // stopAsked drops a stale stop request.
    chat.streamingMsgId = reply.id;
    chat.stopAsked = false;

    // The events of the reply, each applied to the stored reply as it goes out.
    struct Event {
        Json data;
        std::function<void(MessageRecord &)> apply;
    };
    const Json ids = {{"chat_id", chat.id}, {"user_msg_id", user.id}, {"ai_msg_id", reply.id}};
    // Each event starts with its type and an empty token, then gets the three ids, then `extra`,
    // whose keys win. Token events therefore replace "token", while the reference event leaves it
    // empty.
    const auto event = [&](const char *type, Json extra) {
        Json data = {{"type", type}, {"token", ""}};
        data.update(ids);
        data.update(extra);
        return data;
    };
    // The queue is held by a shared pointer so the callback, which outlives this call, keeps it
    // alive.
    auto events = std::make_shared<std::deque<Event>>();
    // The first event carries an empty token and only announces the ids.
    events->push_back({event("text", Json::object()), nullptr});
    if (!plan.errorMsg.isEmpty()) {
        events->push_back({event("error", {{"error_msg", u8(plan.errorMsg)}}), nullptr});
    } else if (!plan.violationText.isEmpty()) {
        const QString text = plan.violationText;
        events->push_back({event("violation", {{"content", u8(text)}}), [text](MessageRecord &m) {
                               m.content = text;
                               m.isViolation = true;
                           }});
    } else {
        QString full;
        // Thinking is wrapped in think tags and streamed ahead of the answer as part of the same
        // text.
        if (!plan.thinking.isEmpty())
            full = QStringLiteral("<think>\n") + plan.thinking + QStringLiteral("\n</think>\n\n");
        full += plan.answer;
        for (const QString &t : tokensOf(full))
            events->push_back({event("text", {{"token", u8(t)}}), [t](MessageRecord &m) { m.content += t; }});
        if (!plan.reference.empty()) {
            const Json refs = plan.reference;
            // The reference list goes out after every token and replaces the stored reply's
            // reference.
            events->push_back({event("text", {{"reference", refs}}), [refs](MessageRecord &m) { m.reference = refs; }});
        }
    }

    // The callback captures ids rather than references, because the chat can be deleted or its
    // message list changed between steps.
    const qint64 chatId = chat.id, replyId = reply.id;
    const ms pause = tokenPause;
    Reply r = Reply::stream({});
    r.more = [this, events, chatId, replyId, pause]() -> std::optional<StreamStep> {
        ChatRecord *c = m_data.chat(chatId);
        if (!c || c->streamingMsgId != replyId)
            return std::nullopt; // deleted, or a newer question took over
        MessageRecord *m = nullptr;
        // The reply is looked up again on every step. A later truncation may have erased it, in
        // which case m stays null and its updates are skipped.
        for (MessageRecord &msg : c->messages)
            m = msg.id == replyId ? &msg : m;
        const auto finish = [c] {
            c->streamingMsgId = 0;
            c->stopAsked = false;
        };
        // A stop takes priority over pending events: the queue is dropped and one "stop" line goes
        // out at once. finish clears the streaming id, so the next call ends the body through the
        // check above.
        if (c->stopAsked) {
            if (m)
                m->isStopped = true;
            Json data = {{"type", "stop"}, {"token", ""}, {"chat_id", chatId}, {"ai_msg_id", replyId}};
            events->clear();
            finish();
            return StreamStep{replyLine(data), ms{0}};
        }
        // Once the queue is empty, the chat is freed for a new stream and the body ends.
        if (events->empty()) {
            finish();
            return std::nullopt;
        }
        Event e = std::move(events->front());
        events->pop_front();
        // apply runs before the line is returned, so the stored reply already holds a token by the
        // time the client receives it.
        if (e.apply && m)
            e.apply(*m);
        // Each line waits tokenPause, a value read once when the question arrived.
        return StreamStep{replyLine(e.data), pause};
    };
    return r;
}
} // namespace devserver

/*
 * Serves the conversation endpoints of the in-memory AI server: listing a user's conversations
 * with an assistant in date groups, creating normal and preview conversations, renaming, deleting,
 * reading messages newest first, suggesting a title, and storing uploaded attachments. Each
 * handler checks access through visibleAssistant, ownAssistant or ownChat before touching the
 * shared ModelData, and shapes records with chatJson and messageJson. Preview conversations belong
 * to an assistant draft and are left out of the normal listing.
 */
#include "devserver/ai_model.h"

#include "devserver/dev_server.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace devserver {
namespace {
// The heading of a conversation's date group, as the server words it.
QString dateGroup(const QDateTime &created)
{
    // daysTo counts from the creation date to today, so a future date gives a negative count and
    // falls under today. For example, 3 days ago gives "7天内", and 45 days ago gives the year and
    // month.
    const qint64 days = created.date().daysTo(QDate::currentDate());
    if (days <= 0)
        return QStringLiteral("今天");
    if (days == 1)
        return QStringLiteral("昨天");
    if (days < 7)
        return QStringLiteral("7天内");
    if (days < 30)
        return QStringLiteral("30天内");
    return created.toString(QStringLiteral("yyyy-MM"));
}

// A short title from the first words of a question.
QString titleFrom(const QString &question)
{
    // Runs of whitespace and of full- or half-width punctuation each collapse to one space. The
    // result is trimmed and cut to 14 characters; for example, "你好，世界！" becomes "你好 世界".
    static const QRegularExpression noise(QStringLiteral("[\\s，。！？,.!?：:；;、“”\"'（）()]+"));
    QString t = question;
    t.replace(noise, QStringLiteral(" "));
    t = t.trimmed();
    if (t.isEmpty())
        return QStringLiteral("新的对话");
    return t.size() > 14 ? t.left(14) : t;
}
} // namespace

Json AiModel::chatJson(const ChatRecord &c)
{
    // An empty title is sent as null.
    return {{"id", c.id}, {"title", c.title.isEmpty() ? Json() : Json(u8(c.title))}, {"owner", c.ownerId},
            {"created_at", u8(timeText(c.createdAt))}};
}

Json AiModel::messageJson(const Call &call, const MessageRecord &m)
{
    // The reference is copied, so the stored record keeps its served paths while the reply gets
    // full addresses.
    Json reference = m.reference;
    for (Json &r : reference) {
        // Sample messages keep served paths; replies carry full addresses.
        if (r["url"].is_string() && r["url"].get<std::string>().starts_with('/'))
            r["url"] = u8(call.url(qs(r["url"].get<std::string>())));
    }
    return {{"id", m.id},
            {"sender", m.sender},
            {"content", u8(m.content)},
            {"message_type", 1},
            {"is_visible", true},
            {"is_violation", m.isViolation},
            {"is_stopped", m.isStopped},
            {"created_at", u8(timeText(m.createdAt))},
            {"updated_at", u8(timeText(m.createdAt))},
            {"reference", m.sender == 1 ? Json() : reference},
            {"upload_file_list", m.sender == 1 ? m.uploadFiles : Json()}};
}

void AiModel::installChats(DevServer &ai)
{
    const auto Bearer = AuthForm::Bearer;
    // Shared by create-chat and create-preview-chat; the caller has already checked access and
    // whether the assistant is a draft.
    const auto createChat = [this](const Call &call, qint64 assistantId, bool preview) {
        ChatRecord c;
        c.id = m_data.nextId();
        c.assistantId = assistantId;
        c.ownerId = call.userId();
        c.createdAt = QDateTime::currentDateTime();
        c.preview = preview;
        // A preview opens with the draft's opening line, as the published assistant will.
        const AssistantRecord *a = m_data.assistant(assistantId);
        if (preview && a && !a->intro.isEmpty()) {
            MessageRecord opening;
            opening.id = m_data.nextId();
            opening.sender = 2;
            opening.content = a->intro;
            opening.createdAt = c.createdAt;
            c.messages.push_back(opening);
        }
        m_data.chats.push_back(c);
        return chatJson(m_data.chats.back());
    };

    endpoint(ai, m_data, "GET", "/api/v1/chat/get-chats-by-assistant/", Bearer, [this](Call &call) -> Json {
        const qint64 assistantId = visibleAssistant(call, call.queryInt("assistant_id")).id;
        const qint64 size = call.queryInt("size"), page = call.queryInt("page");
        std::vector<const ChatRecord *> chats;
        for (const ChatRecord &c : m_data.chats) {
            // Preview conversations are left out of the listing.
            if (c.ownerId == call.userId() && c.assistantId == assistantId && !c.preview)
                chats.push_back(&c);
        }
        // The stable sort puts the newest first, and conversations created at the same time keep
        // their stored order.
        std::stable_sort(chats.begin(), chats.end(), [](auto *a, auto *b) { return a->createdAt > b->createdAt; });
        Json flat = Json::array();
        for (const ChatRecord *c : chats)
            flat.push_back(c->id);
        // Only ids are paged, then the page's ids are expanded. Because they are sorted, equal
        // headings are adjacent; for example, a page of today, today, yesterday gives two groups.
        Json result = pageOf(flat, page, size);
        // The page's conversations grouped by date, newest group first.
        Json groups = Json::array();
        for (const Json &id : result["records"]) {
            const ChatRecord *c = m_data.chat(id.get<qint64>());
            const std::string heading = u8(dateGroup(c->createdAt));
            if (groups.empty() || groups.back()["date"] != heading)
                groups.push_back({{"date", heading}, {"list", Json::array()}});
            groups.back()["list"].push_back(chatJson(*c));
        }
        result["records"] = std::move(groups);
        return result;
    });

    endpoint(ai, m_data, "POST", "/api/v1/chat/create-chat/", Bearer, [this, createChat](Call &call) -> Json {
        const AssistantRecord &a = visibleAssistant(call, call.body().idText("assistant_id"));
        // A draft can only get a preview conversation. That route below also requires the caller
        // to own the draft.
        if (a.draftOf != 0)
            throw Rejected{kBadRequest, QStringLiteral("草稿只能创建预览对话")};
        return createChat(call, a.id, false);
    });

    endpoint(ai, m_data, "POST", "/api/v1/chat/create-preview-chat/", Bearer, [this, createChat](Call &call) -> Json {
        const AssistantRecord &a = ownAssistant(call, call.body().idText("assistant_id"));
        if (a.draftOf == 0)
            throw Rejected{kBadRequest, QStringLiteral("预览对话需要助手草稿的 id")};
        return createChat(call, a.id, true);
    });

    endpoint(ai, m_data, "POST", "/api/v1/chat/delete-chat/", Bearer, [this](Call &call) -> Json {
        const qint64 id = ownChat(call, call.body().idText("chat_id")).id;
        std::erase_if(m_data.chats, [id](const ChatRecord &c) { return c.id == id; });
        return Json::object();
    });

    endpoint(ai, m_data, "POST", "/api/v1/chat/update-chat-title/", Bearer, [this](Call &call) -> Json {
        const Fields b = call.body();
        // An empty title is rejected before the conversation's ownership is checked.
        const QString title = b.filledText("title", QStringLiteral("标题不能为空"));
        ChatRecord &c = ownChat(call, b.idText("chat_id"));
        c.title = title;
        return Json::object();
    });

    endpoint(ai, m_data, "GET", "/api/v1/chat/get-msgs-by-chat/", Bearer, [this](Call &call) -> Json {
        const ChatRecord &c = ownChat(call, call.queryInt("chat_id"));
        Json newestFirst = Json::array();
        // Messages are stored oldest first; walking them in reverse puts the newest on page 1.
        for (auto it = c.messages.rbegin(); it != c.messages.rend(); ++it)
            newestFirst.push_back(messageJson(call, *it));
        return pageOf(newestFirst, call.queryInt("page"), call.queryInt("size"));
    });

    endpoint(ai, m_data, "POST", "/api/v1/chat/auto-update-chat-title/", Bearer, [](Call &call) -> Json {
        const Fields b = call.body();
        const QString question = b.text("user_question");
        b.text("ai_response");
        return {{"title", u8(titleFrom(question))}};
    });

    endpoint(ai, m_data, "POST", "/api/v1/chat/upload/", AuthForm::Bearer, [this](Call &call) -> Json {
        const FormPart &file = call.filePart();
        const QString name = QFileInfo(file.fileName).fileName();
        const QString ext = QFileInfo(name).suffix().toLower();
        static const QStringList images{"jpg", "jpeg", "png", "gif"};
        static const QStringList docs{"pdf", "docx", "txt"};
        // Images may be up to 5 MiB and documents up to 10 MiB. Any other extension gets -1 and is
        // rejected.
        const qint64 limit = images.contains(ext) ? 5'242'880 : docs.contains(ext) ? 10'485'760 : -1;
        if (limit < 0)
            throw Rejected{kBadRequest, QStringLiteral("暂不支持该文件格式上传")};
        if (file.data.size() > limit)
            throw Rejected{kBadRequest, QStringLiteral("文件过大")};
        // A jpg is served as image/jpeg and other images as image/<ext>. A docx falls through to
        // application/octet-stream.
        const QByteArray type = ext == "pdf" ? "application/pdf"
                                : ext == "txt" ? "text/plain; charset=utf-8"
                                : images.contains(ext) ? "image/" + (ext == "jpg" ? QByteArray("jpeg") : ext.toLatin1())
                                                       : "application/octet-stream";
        const QString path = m_data.addFile(name, type, file.data);
        const qint64 id = m_data.nextId();
        // Each upload gets a fresh id that records the uploader and the served path.
        m_data.uploads[id] = {call.userId(), path};
        // file_type is the upper-case extension, such as "PNG".
        return {{"id", id}, {"file_url", u8(call.url(path))}, {"file_name", u8(name)}, {"file_type", u8(ext.toUpper())}};
    });
}
} // namespace devserver

/*
 * Serves the assistant endpoints of the in-memory AI server and holds the access checks and JSON
 * shapes that the chat, stream, knowledge and paint routes share. install registers every route
 * group on a DevServer. Each handler reads its Call, finds records in the shared ModelData through
 * visibleAssistant, ownAssistant and their siblings, which throw Rejected when the caller may not
 * use them, and answers with assistantJson or datasetJson. Editing works through a draft:
 * get-or-create-assistant-draft copies a published assistant, update-assistant changes only that
 * draft and marks whether it now differs, and publish-assistant copies the draft back over the
 * published record under the published id.
 */
#include "devserver/ai_model.h"

#include "devserver/dev_server.h"

namespace devserver {
namespace {
// What a draft can change; a draft equal to its assistant has nothing to publish.
bool sameRole(const AssistantRecord &a, const AssistantRecord &b)
{
    // Only the fields that update-assistant sets are compared; id, owner, avatar and draftOf
    // differ between a draft and its published assistant by design and are left out.
    return a.name == b.name && a.briefIntro == b.briefIntro && a.prompt == b.prompt && a.intro == b.intro
        && a.dialogueMode == b.dialogueMode && a.replyStyle == b.replyStyle && a.replyLanguage == b.replyLanguage
        && a.replyDiversity == b.replyDiversity && a.datasets == b.datasets;
}

// Being [[noreturn]] lets a handler lambda end with this call and no return statement, as the
// category lookup does.
[[noreturn]] void notFound(const QString &what) { throw Rejected{kNotFound, what + QStringLiteral("不存在")}; }

// The range is inclusive on both ends. For example, with max 5, values 1 through 5 pass, while 0
// and 6 are rejected with 400.
void checkRange(qint64 value, qint64 max, const char *key)
{
    if (value < 1 || value > max)
        throw Rejected{kBadRequest, QStringLiteral("参数 %1 超出范围 1-%2").arg(QLatin1String(key)).arg(max)};
}
} // namespace

void AiModel::install(DevServer &ai)
{
    installAssistants(ai);
    installChats(ai);
    installStream(ai);
    installKnowledge(ai);
    installPaint(ai);
}

// An ownerId of 0 marks an assistant every user may see. Another user's assistant is reported as
// not found, the same as a missing one.
AssistantRecord &AiModel::visibleAssistant(const Call &call, qint64 id)
{
    AssistantRecord *a = m_data.assistant(id);
    if (!a || (a->ownerId != 0 && a->ownerId != call.userId()))
        notFound(QStringLiteral("助手"));
    return *a;
}

// visibleAssistant already turns other users' assistants into 404. So the 403 here is reached only
// for assistants with ownerId 0, which no caller may change.
AssistantRecord &AiModel::ownAssistant(const Call &call, qint64 id)
{
    AssistantRecord &a = visibleAssistant(call, id);
    if (a.ownerId != call.userId())
        throw Rejected{403, QStringLiteral("无权修改该助手")};
    return a;
}

ChatRecord &AiModel::ownChat(const Call &call, qint64 id)
{
    ChatRecord *c = m_data.chat(id);
    if (!c || c->ownerId != call.userId())
        notFound(QStringLiteral("对话"));
    return *c;
}

DatasetRecord &AiModel::ownDataset(const Call &call, qint64 id)
{
    DatasetRecord *d = m_data.dataset(id);
    if (!d || d->ownerId != call.userId())
        notFound(QStringLiteral("知识库"));
    return *d;
}

DocumentRecord &AiModel::ownDocument(const Call &call, qint64 id)
{
    DocumentRecord *d = m_data.document(id);
    if (!d || d->ownerId != call.userId())
        notFound(QStringLiteral("文档"));
    return *d;
}

// Unlike the other lookups, a missing or foreign task is answered with 400, not 404.
DrawTaskRecord &AiModel::ownTask(const Call &call, const QString &taskId)
{
    DrawTaskRecord *t = m_data.drawTask(taskId);
    if (!t || t->ownerId != call.userId())
        throw Rejected{kBadRequest, QStringLiteral("任务不存在")};
    return *t;
}

Json AiModel::datasetJson(const DatasetRecord &d) const
{
    // Only published assistants (draftOf 0) are counted, so a draft that lists the same dataset
    // does not count it twice.
    qint64 linked = 0;
    for (const AssistantRecord &a : m_data.assistants) {
        if (a.draftOf == 0 && std::find(a.datasets.begin(), a.datasets.end(), d.id) != a.datasets.end())
            ++linked;
    }
    return {{"id", d.id},
            {"name", u8(d.name)},
            {"description", u8(d.description)},
            {"document_count", qint64(d.documentIds.size())},
            {"assistant_count", linked}};
}

Json AiModel::assistantJson(const Call &call, const AssistantRecord &a) const
{
    Json datasets = Json::array();
    // Ids whose dataset record no longer exists are skipped, not reported.
    for (qint64 id : a.datasets) {
        if (const DatasetRecord *d = m_data.dataset(id))
            datasets.push_back(datasetJson(*d));
    }
    // A missing category and an empty avatar become JSON null. is_editable is false for shared
    // assistants (ownerId 0), even though the caller can see them.
    return {{"category_id", a.categoryId ? Json(*a.categoryId) : Json()},
            {"id", a.id},
            {"name", u8(a.name)},
            {"avatar", a.avatar.isEmpty() ? Json() : Json(u8(call.url(a.avatar)))},
            {"brief_intro", u8(a.briefIntro)},
            {"prompt", u8(a.prompt)},
            {"intro", u8(a.intro)},
            {"has_unpublished_changes", a.hasUnpublishedChanges},
            {"datasets", std::move(datasets)},
            {"dialogue_mode", a.dialogueMode},
            {"reply_style", a.replyStyle},
            {"reply_language", a.replyLanguage},
            {"reply_diversity", a.replyDiversity},
            {"is_editable", a.ownerId != 0 && a.ownerId == call.userId()},
            {"can_upload_file", a.canUploadFile},
            {"is_official", a.isOfficial},
            {"can_use_realtime_voice", a.canUseRealtimeVoice},
            {"button_redirect_url", u8(a.buttonRedirectUrl)}};
}

void AiModel::installAssistants(DevServer &ai)
{
    const auto Bearer = AuthForm::Bearer;
    // Keeps the ids the caller may see, in their given order, and drops ids with no record.
    const auto listed = [this](const Call &call, const std::vector<qint64> &ids) {
        Json out = Json::array();
        for (qint64 id : ids) {
            if (const AssistantRecord *a = m_data.assistant(id); a && (a->ownerId == 0 || a->ownerId == call.userId()))
                out.push_back(assistantJson(call, *a));
        }
        return out;
    };

    endpoint(ai, m_data, "GET", "/api/v1/user/get-user-info/", Bearer, [this](Call &call) -> Json {
        const UserRecord *u = m_data.user(call.userId());
        return {{"phone", u8(u->phone)}, {"gender", u->gender}, {"birth_date", u->birthday.isEmpty() ? Json() : Json(u8(u->birthday))},
                {"introduction", u8(u->intro)}};
    });

    endpoint(ai, m_data, "GET", "/api/v1/user/get-all-accessed-aiassistants/", Bearer, [this](Call &call) -> Json {
        Json out = Json::array();
        // operator[] creates an empty list for a user with none. Only assistant 1 is reported as
        // pinned.
        for (qint64 id : m_data.attached[call.userId()]) {
            if (const AssistantRecord *a = m_data.assistant(id))
                out.push_back({{"ai_assistant", assistantJson(call, *a)}, {"is_pinned", id == 1}, {"pinned_at", Json()}});
        }
        return out;
    });

    endpoint(ai, m_data, "GET", "/api/v1/chat/get-categories-with-assistants/", Bearer, [this, listed](Call &call) -> Json {
        Json out = Json::array();
        for (const CategoryRecord &c : m_data.categories) {
            if (c.type != 1)
                continue; // role templates are not on the square
            out.push_back({{"name", u8(c.name)},
                           {"description", u8(c.description)},
                           {"order", c.order},
                           {"type", c.type},
                           {"available_ai_assistants", listed(call, c.assistantIds)}});
        }
        return out;
    });

    endpoint(ai, m_data, "GET", "/api/v1/chat/get-assistants-by-category/", Bearer, [this, listed](Call &call) -> Json {
        const qint64 id = call.queryInt("category_id");
        for (const CategoryRecord &c : m_data.categories) {
            // The first category with a matching id wins. Falling out of the loop throws 404.
            if (c.id == id)
                return listed(call, c.assistantIds);
        }
        notFound(QStringLiteral("分类"));
    });

    endpoint(ai, m_data, "GET", "/api/v1/user/get-my-aiassistants/", Bearer, [this](Call &call) -> Json {
        Json out = Json::array();
        for (const AssistantRecord &a : m_data.assistants) {
            // Drafts are left out, so each assistant of the caller appears once.
            if (a.ownerId == call.userId() && a.draftOf == 0)
                out.push_back(assistantJson(call, a));
        }
        return out;
    });

    endpoint(ai, m_data, "GET", "/api/v1/chat/get-assistant/", Bearer, [this](Call &call) -> Json {
        return assistantJson(call, visibleAssistant(call, call.queryInt("assistant_id")));
    });

    endpoint(ai, m_data, "GET", "/api/v1/chat/get-or-create-assistant-draft/", Bearer, [this](Call &call) -> Json {
        AssistantRecord &published = ownAssistant(call, call.queryInt("assistant_id"));
        // Only a published id is accepted, so a draft of a draft can never be made.
        if (published.draftOf != 0)
            throw Rejected{kBadRequest, QStringLiteral("请传入已发布助手的 id")};
        // Each published assistant has at most one draft. A later call returns the existing draft
        // and does not copy again.
        for (const AssistantRecord &a : m_data.assistants) {
            if (a.draftOf == published.id)
                return assistantJson(call, a);
        }
        // The draft starts as an exact copy under a new id, so it has no unpublished changes yet.
        AssistantRecord draft = published;
        draft.id = m_data.nextId();
        draft.draftOf = published.id;
        draft.hasUnpublishedChanges = false;
        m_data.assistants.push_back(draft);
        return assistantJson(call, m_data.assistants.back());
    });

    endpoint(ai, m_data, "POST", "/api/v1/chat/update-assistant/", Bearer, [this](Call &call) -> Json {
        const Fields b = call.body();
        // Every field is read and range-checked, and every dataset is checked for ownership,
        // before any assignment. A rejected request therefore leaves the draft untouched.
        AssistantRecord &draft = ownAssistant(call, b.idText("assistant_id"));
        if (draft.draftOf == 0)
            throw Rejected{kBadRequest, QStringLiteral("只能修改助手的草稿")};
        const QString name = b.text("name");
        const qint64 mode = b.integer("dialogue_mode"), style = b.integer("reply_style"),
                     language = b.integer("reply_language"), diversity = b.integer("reply_diversity");
        checkRange(mode, 2, "dialogue_mode");
        checkRange(style, 5, "reply_style");
        checkRange(language, 2, "reply_language");
        checkRange(diversity, 3, "reply_diversity");
        const QString prompt = b.text("prompt"), brief = b.text("brief_intro"), intro = b.text("intro");
        const std::vector<qint64> datasets = b.integers("datasets");
        for (qint64 id : datasets)
            ownDataset(call, id);
        draft.name = name;
        draft.dialogueMode = mode;
        draft.replyStyle = style;
        draft.replyLanguage = language;
        draft.replyDiversity = diversity;
        draft.prompt = prompt;
        draft.briefIntro = brief;
        draft.intro = intro;
        draft.datasets = datasets;
        const AssistantRecord *published = m_data.assistant(draft.draftOf);
        // The flag is recomputed on each save, so changing a field and later restoring it clears
        // the flag. A missing published record counts as changed.
        draft.hasUnpublishedChanges = !published || !sameRole(draft, *published);
        return assistantJson(call, draft);
    });

    endpoint(ai, m_data, "POST", "/api/v1/chat/publish-assistant/", Bearer, [this](Call &call) -> Json {
        AssistantRecord &draft = ownAssistant(call, call.body().idText("assistant_id"));
        if (draft.draftOf == 0)
            throw Rejected{kBadRequest, QStringLiteral("只能发布助手的草稿")};
        AssistantRecord *published = m_data.assistant(draft.draftOf);
        // The published id is kept aside because the assignment below copies the draft's id and
        // draftOf over it.
        const qint64 id = published->id;
        *published = draft;
        published->id = id;
        published->draftOf = 0;
        published->hasUnpublishedChanges = false;
        // The draft stays in place after publishing; it now matches the published record, so both
        // flags are cleared.
        draft.hasUnpublishedChanges = false;
        return Json::object();
    });

    endpoint(ai, m_data, "POST", "/api/v1/chat/create-assistant/", Bearer, [this](Call &call) -> Json {
        const Fields b = call.body();
        const QString name = b.filledText("name", QStringLiteral("助手名称不能为空"));
        const QString prompt = b.text("prompt");
        AssistantRecord a;
        a.id = m_data.nextId();
        a.ownerId = call.userId();
        a.name = name;
        a.prompt = prompt;
        // The short intro is the first 40 characters of the prompt, and the opening line is built
        // from the name.
        a.briefIntro = prompt.left(40);
        a.intro = QStringLiteral("你好，我是%1，有什么可以帮你？").arg(name);
        // A new assistant borrows the avatar of assistant 1 when that record exists, and has none
        // otherwise.
        a.avatar = m_data.assistant(1) ? m_data.assistant(1)->avatar : QString();
        a.canUploadFile = true;
        m_data.assistants.push_back(a);
        // The creator is attached to the new assistant at once, so it appears in their accessed
        // list.
        m_data.attached[call.userId()].push_back(a.id);
        return assistantJson(call, m_data.assistants.back());
    });

    endpoint(ai, m_data, "POST", "/api/v1/chat/delete-assistant/", Bearer, [this](Call &call) -> Json {
        const qint64 id = ownAssistant(call, call.body().idText("assistant_id")).id;
        // Removes the assistant and any draft of it, the conversations whose assistantId is this
        // id, and the id from every user's attached list.
        std::erase_if(m_data.assistants, [id](const AssistantRecord &a) { return a.id == id || a.draftOf == id; });
        std::erase_if(m_data.chats, [id](const ChatRecord &c) { return c.assistantId == id; });
        for (auto &[user, ids] : m_data.attached)
            std::erase(ids, id);
        return Json::object();
    });

    endpoint(ai, m_data, "POST", "/api/v1/user/attach-user-assistant/", Bearer, [this](Call &call) -> Json {
        const qint64 id = visibleAssistant(call, call.body().idText("assistant_id")).id;
        auto &ids = m_data.attached[call.userId()];
        // Attaching twice keeps a single entry.
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
        return Json::object();
    });

    endpoint(ai, m_data, "POST", "/api/v1/user/detach-user-assistant/", Bearer, [this](Call &call) -> Json {
        const qint64 id = visibleAssistant(call, call.body().idText("assistant_id")).id;
        // Assistant 1 can never be detached. Any other visible id is removed, and removing one
        // that was not attached changes nothing.
        if (id == 1)
            throw Rejected{kBadRequest, QStringLiteral("官方助手不能移除")};
        std::erase(m_data.attached[call.userId()], id);
        return Json::object();
    });

    installFiles(ai, m_data);
}
} // namespace devserver

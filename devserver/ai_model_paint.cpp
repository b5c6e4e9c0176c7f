/*
 * Serves the drawing-task endpoints in the request shapes of an image generation service, keeping
 * each task as a DrawTaskRecord in m_data. A submit adds a task and answers with commitJson. Each
 * fetch of a running task counts a poll; after drawPollsToFinish polls it ends the task in SUCCESS
 * or FAILURE and attaches an image. Finished tasks offer buttons from buttonsFor, and an action
 * submit is accepted only for a customId among them, creating a new task whose action actionOf
 * derives from that id. Modal actions wait in MODAL until the modal submit moves them to
 * SUBMITTED.
 */
#include "devserver/ai_model.h"

#include "devserver/dev_server.h"
#include "devserver/draw_images.h"
#include "devserver/paint_request_checks.h"

namespace devserver {
namespace {
// Every button gets the same style and type values; only its id, label and emoji differ.
Json button(const QString &customId, const QString &label, const QString &emoji = {})
{
    return {{"customId", u8(customId)}, {"emoji", u8(emoji)}, {"label", u8(label)}, {"style", 2}, {"type", 2}};
}

// The follow-up buttons the generation service offers for a finished task.
Json buttonsFor(const DrawTaskRecord &t)
{
    // Every customId embeds the task's taskId.
    const QString hash = t.taskId;
    Json out = Json::array();
    // An upscaled task offers ten buttons: two variations, a region variation, two fixed zooms, a
    // custom zoom and four pans, all four labelled "Pan".
    if (t.action == QLatin1String("UPSCALE")) {
        out.push_back(button("MJ::JOB::high_variation::1::" + hash + "::SOLO", QStringLiteral("Vary (Strong)")));
        out.push_back(button("MJ::JOB::low_variation::1::" + hash + "::SOLO", QStringLiteral("Vary (Subtle)")));
        out.push_back(button("MJ::Inpaint::1::" + hash + "::SOLO", QStringLiteral("Vary (Region)")));
        out.push_back(button("MJ::Outpaint::50::1::" + hash + "::SOLO", QStringLiteral("Zoom Out 2x")));
        out.push_back(button("MJ::Outpaint::75::1::" + hash + "::SOLO", QStringLiteral("Zoom Out 1.5x")));
        out.push_back(button("MJ::CustomZoom::" + hash, QStringLiteral("Custom Zoom")));
        for (const char *dir : {"left", "right", "up", "down"})
            out.push_back(button(QStringLiteral("MJ::JOB::pan_%1::1::%2::SOLO").arg(QLatin1String(dir), hash), QStringLiteral("Pan")));
        return out;
    }
    // A shorten offers one button per proposed prompt, labelled with its number emoji, plus a
    // details button, five in all.
    if (t.action == QLatin1String("SHORTEN")) {
        const QStringList numbers{QStringLiteral("1️⃣"), QStringLiteral("2️⃣"), QStringLiteral("3️⃣"), QStringLiteral("4️⃣")};
        for (int i = 0; i < 4; ++i)
            out.push_back(button(QStringLiteral("MJ::Job::PromptAnalyzer::%1::%2").arg(hash).arg(i + 1), QString(), numbers[i]));
        for (Json &b : out)
            b["label"] = b["emoji"];
        out.push_back(button("MJ::Job::PromptAnalyzer::" + hash + "::SOLO::details", QStringLiteral("Show Details")));
        return out;
    }
    // A describe offers no follow-up buttons.
    if (t.action == QLatin1String("DESCRIBE"))
        return out;
    // Any other action gets nine buttons: U1 to U4, a reroll, then V1 to V4.
    for (int i = 1; i <= 4; ++i)
        out.push_back(button(QStringLiteral("MJ::JOB::upsample::%1::%2").arg(i).arg(hash), QStringLiteral("U%1").arg(i)));
    out.push_back(button("MJ::JOB::reroll::0::" + hash + "::SOLO", QStringLiteral("🔄"), QStringLiteral("🔄")));
    for (int i = 1; i <= 4; ++i)
        out.push_back(button(QStringLiteral("MJ::JOB::variation::%1::%2").arg(i).arg(hash), QStringLiteral("V%1").arg(i)));
    return out;
}

// Maps a customId back to an action by substring, and the first match wins. upsample is tested
// before variation, and high_variation, low_variation and Inpaint all give VARIATION. An Outpaint
// id gives ZOOM, and an id matching none of these gives ACTION.
QString actionOf(const QString &customId)
{
    if (customId.contains(QLatin1String("upsample")))
        return QStringLiteral("UPSCALE");
    if (customId.contains(QLatin1String("variation")) || customId.contains(QLatin1String("Inpaint")))
        return QStringLiteral("VARIATION");
    if (customId.contains(QLatin1String("reroll")))
        return QStringLiteral("REROLL");
    if (customId.contains(QLatin1String("Outpaint")) || customId.contains(QLatin1String("CustomZoom")))
        return QStringLiteral("ZOOM");
    if (customId.contains(QLatin1String("pan_")))
        return QStringLiteral("PAN");
    if (customId.contains(QLatin1String("PromptAnalyzer")))
        return QStringLiteral("IMAGINE");
    return QStringLiteral("ACTION");
}
} // namespace

Json AiModel::taskJson(const Call &call, const DrawTaskRecord &t) const
{
    const bool done = t.status == QLatin1String("SUCCESS");
    // Kept at least 1 so the progress division never divides by zero when drawPollsToFinish is 0
    // or below.
    const int total = std::max(1, drawPollsToFinish);
    // A running task shows the share of polls made, capped at 99 so that only SUCCESS reads 100%.
    // With 4 polls to finish, 2 polls give 50% and 3 give 75%. Submitted, modal and failed tasks
    // show 0%.
    const QString progress = done ? QStringLiteral("100%")
                             : t.status == QLatin1String("IN_PROGRESS") ? QStringLiteral("%1%").arg(std::min(99, 100 * t.polls / total))
                                                                         : QStringLiteral("0%");
    // The prompt fields carry the text prompt and the parameters joined by one space, or the text
    // alone when there are no parameters.
    const QString prompt = t.parameters.isEmpty() ? t.textPrompt : t.textPrompt + ' ' + t.parameters;
    Json j = {{"id", t.id},
              {"taskId", u8(t.taskId)},
              {"properties", {{"discordInstanceId", "1001"}, {"flags", 0}, {"messageId", u8(t.taskId)}, {"finalPrompt", u8(prompt)}}},
              {"action", u8(t.action)},
              {"status", u8(t.status)},
              {"prompt", u8(prompt)},
              {"promptEn", u8(prompt)},
              {"description", u8(t.description)},
              {"startTime", t.startTime},
              {"imageUrl", done && !t.imagePath.isEmpty() ? Json(u8(call.url(t.imagePath))) : Json()},
              {"progress", u8(progress)},
              {"failReason", t.status == QLatin1String("FAILURE") ? Json("图片生成失败") : Json()},
              {"parameters", u8(t.parameters)},
              {"created_at", u8(timeText(t.createdAt))},
              {"textPrompt", u8(t.textPrompt)},
              {"buttons", done ? buttonsFor(t) : Json::array()}};
    // Describe tasks then overwrite their prompt and image fields in describedTaskJson.
    if (t.action == QLatin1String("DESCRIBE"))
        describedTaskJson(call, t, j);
    return j;
}

// Appends a task for the caller and returns the stored record, so callers can fill description or
// imagePath after the task is already in m_data.
DrawTaskRecord &AiModel::addDrawTask(const Call &call, const QString &action, const QString &textPrompt,
                                     const QString &parameters, const QString &status)
{
    DrawTaskRecord t;
    // A way to see a failed task: ask for one.
    t.fails = textPrompt.contains(QStringLiteral("失败"));
    t.id = m_data.nextId();
    t.ownerId = call.userId();
    // taskId is the current epoch milliseconds followed by the record id, written as text.
    t.taskId = QString::number(QDateTime::currentMSecsSinceEpoch()) + QString::number(t.id);
    t.action = action;
    t.textPrompt = textPrompt;
    t.parameters = parameters;
    t.status = status;
    t.createdAt = QDateTime::currentDateTime();
    // startTime is the creation moment in epoch milliseconds.
    t.startTime = t.createdAt.toMSecsSinceEpoch();
    m_data.drawTasks.push_back(t);
    return m_data.drawTasks.back();
}

// Every submit answers in the same shape: code 1, the record id, and the taskId as result.
Json AiModel::commitJson(const DrawTaskRecord &t)
{
    return {{"code", 1}, {"id", t.id}, {"description", "提交成功"}, {"result", u8(t.taskId)},
            {"properties", {{"discordInstanceId", "1001"}}}};
}

void AiModel::installPaint(DevServer &ai)
{
    const auto Bearer = AuthForm::Bearer;
    // Lists only the caller's tasks. Listing does not advance any task.
    endpoint(ai, m_data, "GET", "/api/v1/chat/ai-drawing-tasks/", Bearer, [this](Call &call) -> Json {
        Json out = Json::array(); // oldest first
        for (const DrawTaskRecord &t : m_data.drawTasks) {
            if (t.ownerId == call.userId())
                out.push_back(taskJson(call, t));
        }
        return out;
    });

    // Each read moves a running task on; it succeeds after `drawPollsToFinish` reads.
    endpoint(ai, m_data, "GET", "/api/v1/chat/mj/task/*/fetch", Bearer, [this](Call &call) -> Json {
        // The path's wildcard capture is the taskId, which ownTask resolves for the caller.
        DrawTaskRecord &t = ownTask(call, call.request().captures.value(0));
        // Only SUBMITTED and IN_PROGRESS tasks move on. MODAL tasks wait for the modal submit, and
        // finished tasks come back unchanged. With drawPollsToFinish at 3, the first two reads
        // leave the task IN_PROGRESS and the third ends it.
        if (t.status == QLatin1String("SUBMITTED") || t.status == QLatin1String("IN_PROGRESS")) {
            ++t.polls;
            if (t.polls < drawPollsToFinish) {
                t.status = QStringLiteral("IN_PROGRESS");
            } else if (t.fails) {
                t.status = QStringLiteral("FAILURE");
            } else {
                t.status = QStringLiteral("SUCCESS");
                // An image is made once, on success, and never for describe or shorten. A task
                // that already has an image, such as a blend, keeps it.
                if (t.imagePath.isEmpty() && t.action != QLatin1String("DESCRIBE") && t.action != QLatin1String("SHORTEN"))
                    t.imagePath = addDrawImage(m_data, t);
            }
        }
        return taskJson(call, t);
    });

    endpoint(ai, m_data, "POST", "/api/v1/chat/mj/submit/imagine", Bearer, [this](Call &call) -> Json {
        const Fields b = call.body();
        const QString prompt = b.text("textPrompt");
        const QString parameters = b.text("parameters");
        b.text("notifyHook");
        b.text("state");
        // The bot, image and prompt checks all run before a task is added, so a rejected request
        // leaves nothing behind.
        checkBot(b);
        checkedImages(b, "base64Array");
        if (prompt.trimmed().isEmpty())
            throw Rejected{kBadRequest, QStringLiteral("提示词不能为空")};
        return commitJson(addDrawTask(call, QStringLiteral("IMAGINE"), prompt, parameters));
    });

    endpoint(ai, m_data, "POST", "/api/v1/chat/mj/submit/action", Bearer, [this](Call &call) -> Json {
        const Fields b = call.body();
        const QString customId = b.text("customId");
        const DrawTaskRecord &source = ownTask(call, b.text("taskId"));
        const QString prompt = b.text("textPrompt");
        const QString parameters = b.text("parameters");
        // The source task must have succeeded, and the customId must be one of its own buttons.
        // The new task takes its prompt from the body, not from the source.
        if (source.status != QLatin1String("SUCCESS"))
            throw Rejected{kBadRequest, QStringLiteral("任务尚未完成")};
        bool offered = false;
        for (const Json &btn : buttonsFor(source))
            offered = offered || btn["customId"] == u8(customId);
        if (!offered)
            throw Rejected{kBadRequest, QStringLiteral("该任务没有这个操作")};
        // Custom zoom, region variation and prompt analysis need further input, so their task
        // starts in MODAL, and fetch leaves it alone until the modal submit.
        const bool modal = customId.contains(QLatin1String("CustomZoom")) || customId.contains(QLatin1String("Inpaint")) ||
                           customId.contains(QLatin1String("PromptAnalyzer")) || customId.contains(QLatin1String("PicReader"));
        return commitJson(addDrawTask(call, actionOf(customId), prompt, parameters,
                                      modal ? QStringLiteral("MODAL") : QStringLiteral("SUBMITTED")));
    });

    endpoint(ai, m_data, "POST", "/api/v1/chat/mj/submit/modal", Bearer, [this](Call &call) -> Json {
        const Fields b = call.body();
        // An empty or absent prompt keeps the task's current prompt.
        const QString prompt = b.optText("prompt");
        DrawTaskRecord &t = ownTask(call, b.text("taskId"));
        if (t.status != QLatin1String("MODAL"))
            throw Rejected{kBadRequest, QStringLiteral("任务不需要补充输入")};
        if (!prompt.isEmpty())
            t.textPrompt = prompt;
        // SUBMITTED lets fetch start counting polls. The answer repeats the task's own id.
        t.status = QStringLiteral("SUBMITTED");
        return commitJson(t);
    });

    endpoint(ai, m_data, "POST", "/api/v1/chat/delete-ai-drawing-task/", Bearer, [this](Call &call) -> Json {
        const qint64 id = call.body().idText("id");
        // Id and owner are matched together, so another user's task reads as not found.
        const auto n = std::erase_if(m_data.drawTasks, [&](const DrawTaskRecord &t) { return t.id == id && t.ownerId == call.userId(); });
        if (n == 0)
            throw Rejected{kNotFound, QStringLiteral("任务不存在")};
        return Json::object();
    });

    installPaintTools(ai);

    endpoint(ai, m_data, "GET", "/api/v1/chat/get-categories-with-drawings/", Bearer, [this](Call &call) -> Json {
        Json out = Json::array();
        // Categories are not filtered by caller; item images are returned as URLs.
        for (const RecommendCategory &c : m_data.recommends) {
            Json items = Json::array();
            for (const RecommendWork &w : c.items)
                items.push_back({{"id", w.id}, {"title", u8(w.title)}, {"image_url", u8(call.url(w.imagePath))},
                                 {"prompt", u8(w.prompt)}, {"ratio", u8(w.ratio)}, {"style", u8(w.style)}});
            out.push_back({{"id", c.id}, {"name", u8(c.name)}, {"description", u8(c.description)}, {"items", std::move(items)}});
        }
        return out;
    });
}
} // namespace devserver

#include "devserver/ai_model.h"

#include "devserver/dev_server.h"
#include "devserver/draw_images.h"

#include <QRegularExpression>

namespace devserver {
namespace {
const QString kImagePrefix = QStringLiteral("data:image/png;base64,");

void checkBot(const Fields &b)
{
    if (b.text("botType") != QLatin1String("MID_JOURNEY"))
        throw Rejected{kBadRequest, QStringLiteral("botType 只支持 MID_JOURNEY")};
}

// An image of a drawing command: "data:image/png;base64," and Base64 text.
void checkImage(const QString &image, const QString &key)
{
    static const QRegularExpression base64(QStringLiteral("^[A-Za-z0-9+/]+={0,2}$"));
    if (!image.startsWith(kImagePrefix) || !base64.match(image.mid(kImagePrefix.size())).hasMatch())
        throw Rejected{kBadRequest, QStringLiteral("参数 %1 应为 data:image/png;base64, 开头的图片").arg(key)};
}

QStringList checkedImages(const Fields &b, const char *key)
{
    const QStringList images = b.texts(key);
    for (qsizetype i = 0; i < images.size(); ++i)
        checkImage(images[i], QStringLiteral("%1[%2]").arg(QLatin1String(key)).arg(i));
    return images;
}

Json button(const QString &customId, const QString &label, const QString &emoji = {})
{
    return {{"customId", u8(customId)}, {"emoji", u8(emoji)}, {"label", u8(label)}, {"style", 2}, {"type", 2}};
}

// The follow-up buttons the generation service offers for a finished task.
Json buttonsFor(const DrawTaskRecord &t)
{
    const QString hash = t.taskId;
    Json out = Json::array();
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
    if (t.action == QLatin1String("SHORTEN")) {
        const QStringList numbers{QStringLiteral("1️⃣"), QStringLiteral("2️⃣"), QStringLiteral("3️⃣"), QStringLiteral("4️⃣")};
        for (int i = 0; i < 4; ++i)
            out.push_back(button(QStringLiteral("MJ::Job::PromptAnalyzer::%1::%2").arg(hash).arg(i + 1), QString(), numbers[i]));
        for (Json &b : out)
            b["label"] = b["emoji"];
        out.push_back(button("MJ::Job::PromptAnalyzer::" + hash + "::SOLO::details", QStringLiteral("Show Details")));
        return out;
    }
    if (t.action == QLatin1String("DESCRIBE"))
        return out;
    for (int i = 1; i <= 4; ++i)
        out.push_back(button(QStringLiteral("MJ::JOB::upsample::%1::%2").arg(i).arg(hash), QStringLiteral("U%1").arg(i)));
    out.push_back(button("MJ::JOB::reroll::0::" + hash + "::SOLO", QStringLiteral("🔄"), QStringLiteral("🔄")));
    for (int i = 1; i <= 4; ++i)
        out.push_back(button(QStringLiteral("MJ::JOB::variation::%1::%2").arg(i).arg(hash), QStringLiteral("V%1").arg(i)));
    return out;
}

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
    const int total = std::max(1, drawPollsToFinish);
    const QString progress = done ? QStringLiteral("100%")
                             : t.status == QLatin1String("IN_PROGRESS") ? QStringLiteral("%1%").arg(std::min(99, 100 * t.polls / total))
                                                                         : QStringLiteral("0%");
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
    return j;
}

void AiModel::installPaint(DevServer &ai)
{
    const auto Bearer = AuthForm::Bearer;
    const auto submit = [this](const Call &call, const QString &action, const QString &textPrompt, const QString &parameters,
                               const QString &status = QStringLiteral("SUBMITTED")) -> Json {
        DrawTaskRecord t;
        // A way to see a failed task: ask for one.
        t.fails = textPrompt.contains(QStringLiteral("失败"));
        t.id = m_data.nextId();
        t.ownerId = call.userId();
        t.taskId = QString::number(QDateTime::currentMSecsSinceEpoch()) + QString::number(t.id);
        t.action = action;
        t.textPrompt = textPrompt;
        t.parameters = parameters;
        t.status = status;
        t.createdAt = QDateTime::currentDateTime();
        t.startTime = t.createdAt.toMSecsSinceEpoch();
        m_data.drawTasks.push_back(t);
        return {{"code", 1}, {"id", t.id}, {"description", "提交成功"}, {"result", u8(t.taskId)},
                {"properties", {{"discordInstanceId", "1001"}}}};
    };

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
        DrawTaskRecord &t = ownTask(call, call.request().captures.value(0));
        if (t.status == QLatin1String("SUBMITTED") || t.status == QLatin1String("IN_PROGRESS")) {
            ++t.polls;
            if (t.polls < drawPollsToFinish) {
                t.status = QStringLiteral("IN_PROGRESS");
            } else if (t.fails) {
                t.status = QStringLiteral("FAILURE");
            } else {
                t.status = QStringLiteral("SUCCESS");
                if (t.action != QLatin1String("DESCRIBE") && t.action != QLatin1String("SHORTEN"))
                    t.imagePath = addDrawImage(m_data, t);
            }
        }
        return taskJson(call, t);
    });

    endpoint(ai, m_data, "POST", "/api/v1/chat/mj/submit/imagine", Bearer, [submit](Call &call) -> Json {
        const Fields b = call.body();
        const QString prompt = b.text("textPrompt");
        const QString parameters = b.text("parameters");
        b.text("notifyHook");
        b.text("state");
        checkBot(b);
        checkedImages(b, "base64Array");
        if (prompt.trimmed().isEmpty())
            throw Rejected{kBadRequest, QStringLiteral("提示词不能为空")};
        return submit(call, QStringLiteral("IMAGINE"), prompt, parameters);
    });

    endpoint(ai, m_data, "POST", "/api/v1/chat/mj/submit/action", Bearer, [this, submit](Call &call) -> Json {
        const Fields b = call.body();
        const QString customId = b.text("customId");
        const DrawTaskRecord &source = ownTask(call, b.text("taskId"));
        const QString prompt = b.text("textPrompt");
        const QString parameters = b.text("parameters");
        if (source.status != QLatin1String("SUCCESS"))
            throw Rejected{kBadRequest, QStringLiteral("任务尚未完成")};
        bool offered = false;
        for (const Json &btn : buttonsFor(source))
            offered = offered || btn["customId"] == u8(customId);
        if (!offered)
            throw Rejected{kBadRequest, QStringLiteral("该任务没有这个操作")};
        const bool modal = customId.contains(QLatin1String("CustomZoom")) || customId.contains(QLatin1String("Inpaint")) ||
                           customId.contains(QLatin1String("PromptAnalyzer")) || customId.contains(QLatin1String("PicReader"));
        return submit(call, actionOf(customId), prompt, parameters, modal ? QStringLiteral("MODAL") : QStringLiteral("SUBMITTED"));
    });

    endpoint(ai, m_data, "POST", "/api/v1/chat/mj/submit/modal", Bearer, [this](Call &call) -> Json {
        const Fields b = call.body();
        const QString prompt = b.optText("prompt");
        DrawTaskRecord &t = ownTask(call, b.text("taskId"));
        if (t.status != QLatin1String("MODAL"))
            throw Rejected{kBadRequest, QStringLiteral("任务不需要补充输入")};
        if (!prompt.isEmpty())
            t.textPrompt = prompt;
        t.status = QStringLiteral("SUBMITTED");
        return {{"code", 1}, {"id", t.id}, {"description", "提交成功"}, {"result", u8(t.taskId)},
                {"properties", {{"discordInstanceId", "1001"}}}};
    });

    endpoint(ai, m_data, "POST", "/api/v1/chat/delete-ai-drawing-task/", Bearer, [this](Call &call) -> Json {
        const qint64 id = call.body().idText("id");
        const auto n = std::erase_if(m_data.drawTasks, [&](const DrawTaskRecord &t) { return t.id == id && t.ownerId == call.userId(); });
        if (n == 0)
            throw Rejected{kNotFound, QStringLiteral("任务不存在")};
        return Json::object();
    });

    endpoint(ai, m_data, "POST", "/api/v1/chat/mj/submit/describe", Bearer, [this, submit](Call &call) -> Json {
        const Fields b = call.body();
        checkBot(b);
        checkImage(b.text("base64"), QStringLiteral("base64"));
        Json commit = submit(call, QStringLiteral("DESCRIBE"), QStringLiteral("图生文"), QString());
        m_data.drawTasks.back().description =
            QStringLiteral("1️⃣ a quiet lake at dawn, mist over the water, soft pastel colors --ar 1:1\n\n"
                           "2️⃣ mountain landscape, golden light, cinematic composition --ar 1:1\n\n"
                           "3️⃣ watercolor painting of hills under a warm sky --ar 1:1\n\n"
                           "4️⃣ minimalist scenery, layered hills, sunrise, calm mood --ar 1:1");
        return commit;
    });

    endpoint(ai, m_data, "POST", "/api/v1/chat/mj/submit/blend", Bearer, [submit](Call &call) -> Json {
        const Fields b = call.body();
        const QString dimensions = b.text("dimensions");
        checkBot(b);
        const QStringList images = checkedImages(b, "base64Array");
        static const QStringList known{QStringLiteral("PORTRAIT"), QStringLiteral("SQUARE"), QStringLiteral("LANDSCAPE")};
        if (!known.contains(dimensions))
            throw Rejected{kBadRequest, QStringLiteral("dimensions 只支持 PORTRAIT、SQUARE、LANDSCAPE")};
        if (images.size() < 2 || images.size() > 5)
            throw Rejected{kBadRequest, QStringLiteral("混图需要 2 到 5 张图片")};
        return submit(call, QStringLiteral("BLEND"), QStringLiteral("混图中"), QString());
    });

    endpoint(ai, m_data, "POST", "/api/v1/chat/mj/submit/shorten", Bearer, [this, submit](Call &call) -> Json {
        const Fields b = call.body();
        const QString prompt = b.text("textPrompt");
        const QString parameters = b.text("parameters");
        checkBot(b);
        if (prompt.trimmed().isEmpty())
            throw Rejected{kBadRequest, QStringLiteral("提示词不能为空")};
        Json commit = submit(call, QStringLiteral("SHORTEN"), prompt, parameters);
        const QStringList words = prompt.split(QRegularExpression(QStringLiteral("[,，\\s]+")), Qt::SkipEmptyParts);
        QStringList options;
        for (int i = 0; i < 4; ++i)
            options << QStringLiteral("%1️⃣ %2").arg(i + 1).arg(words.mid(0, std::max<qsizetype>(1, words.size() - i)).join(' '));
        m_data.drawTasks.back().description = options.join(QStringLiteral("\n\n"));
        return commit;
    });

    endpoint(ai, m_data, "GET", "/api/v1/chat/get-categories-with-drawings/", Bearer, [this](Call &call) -> Json {
        Json out = Json::array();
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

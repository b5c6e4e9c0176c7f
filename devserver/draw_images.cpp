/*
 * Derives a draw task's picture size and seed and registers a PNG for it in ModelData, drawn only
 * when asked for. It also gives a new user two sample tasks.
 */
#include "devserver/draw_images.h"

#include "devserver/sample_files.h"

#include <QRegularExpression>

namespace devserver {

QSize drawImageSize(const QString &parameters)
{
    static const QRegularExpression ar(QStringLiteral("--ar\\s+(\\d+):(\\d+)"));
    const QRegularExpressionMatch m = ar.match(parameters);
    // Clamping to 1 keeps a "0" in the ratio from dividing by zero.
    const int w = m.hasMatch() ? std::max(1, m.captured(1).toInt()) : 1;
    const int h = m.hasMatch() ? std::max(1, m.captured(2).toInt()) : 1;
    // For "--ar 16:9", this gives 512×288, and "--ar 1:4" gives 128×512. Without a match the size
    // is 512×512, and no side drops below 64.
    return w >= h ? QSize(512, std::max(64, 512 * h / w)) : QSize(std::max(64, 512 * w / h), 512);
}

quint32 drawSeed(const DrawTaskRecord &t)
{
    const quint32 prompt = quint32(qHash(t.textPrompt));
    // An IMAGINE uses the prompt hash alone. Other actions mix in the task id, so follow-ups on
    // one prompt get different seeds.
    return t.action == QLatin1String("IMAGINE") ? prompt : prompt ^ (quint32(t.id) * 2654435761u);
}

QString addDrawImage(ModelData &data, const DrawTaskRecord &t)
{
    const QSize size = drawImageSize(t.parameters);
    const quint32 seed = drawSeed(t);
    const bool grid = t.action != QLatin1String("UPSCALE");
    // The file is added with no bytes; its `make` draws the picture from the captured size and
    // seed when needed.
    const QString path = data.addFile(QStringLiteral("%1.png").arg(t.taskId), "image/png", {});
    data.files[path].make = [size, seed, grid] {
        return grid ? makeGridPng(size.width(), size.height(), seed) : makePng(size.width(), size.height(), seed);
    };
    return path;
}

void addSampleDrawTasks(ModelData &data, qint64 userId)
{
    const QDateTime now = QDateTime::currentDateTime();
    const auto add = [&](const QString &prompt, const QString &parameters, const QString &status, const QDateTime &at) {
        DrawTaskRecord t;
        t.id = data.nextId();
        t.ownerId = userId;
        // The task id is the creation time in milliseconds followed by the record id.
        t.taskId = QString::number(at.toMSecsSinceEpoch()) + QString::number(t.id);
        t.action = QStringLiteral("IMAGINE");
        t.textPrompt = prompt;
        t.parameters = parameters;
        t.status = status;
        t.createdAt = at;
        t.startTime = at.toMSecsSinceEpoch();
        t.polls = 1;
        // Only the finished task gets a picture and a poll count of 99; the running one keeps 1.
        if (status == QLatin1String("SUCCESS")) {
            t.polls = 99;
            t.imagePath = addDrawImage(data, t);
        }
        data.drawTasks.push_back(t);
    };
    add(QStringLiteral("一座漂浮在云海中的城堡，清晨的阳光"), QStringLiteral("--q 1 --ar 16:9"), QStringLiteral("SUCCESS"),
        now.addDays(-1));
    add(QStringLiteral("森林里的小鹿，水彩画"), QStringLiteral("--q 1 --ar 1:1"), QStringLiteral("IN_PROGRESS"), now.addSecs(-20));
}
} // namespace devserver

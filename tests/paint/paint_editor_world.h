#pragma once

// One test's prompt editor against the local service: FakeService (servers, registry, app
// state, clients, recording feedback), the painting controller registered as start-up
// registers it, the painting page's route arguments, the decoder's picture test, and
// real picture files in a temporary folder.

#include "support/fake_service.h"

#include "base/durations.h"
#include "base/image_probe.h"
#include "base/registry.h"
#include "paint/home_paint_chat_controller.h"
#include "paint/new_pain_edit_controller.h"
#include "ui/image_file_probe.h"

#include <QColor>
#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QVariantMap>

namespace paint_paths {
inline const QString imagine = QStringLiteral("/api/v1/chat/mj/submit/imagine");
inline const QString blend = QStringLiteral("/api/v1/chat/mj/submit/blend");
inline const QString describe = QStringLiteral("/api/v1/chat/mj/submit/describe");
inline const QString shorten = QStringLiteral("/api/v1/chat/mj/submit/shorten");
} // namespace paint_paths

class PaintEditorWorld
{
public:
    explicit PaintEditorWorld(QVariantMap arguments = {})
        : pollFast(Durations::paintPoll, std::chrono::milliseconds(10))
    {
        navigator.topArguments = arguments;
        Navigator::install(&navigator);
        ImageProbe::install(&isDecodableImageFile);
        world.service.aiModel.drawPollsToFinish = 2;
        paint = Registry::put(new HomePaintChatController);
    }
    ~PaintEditorWorld()
    {
        Navigator::install(nullptr);
        ImageProbe::install({});
    }

    // The editor as the painting page makes it: registered by type, the first one wins.
    NewPainEditController *editor() { return Registry::put(new NewPainEditController); }

    // A real PNG of one colour.
    QString picture(const QString &name, QColor colour = Qt::red, QSize size = {40, 30})
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = world.dir.filePath(name);
        image.save(path, "PNG");
        return path;
    }
    // A file with any bytes (a document, or one renamed to look like a picture).
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = world.dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    static std::vector<KavriPickerResult> picked(const QStringList &paths)
    {
        std::vector<KavriPickerResult> out;
        for (const QString &p : paths)
            out.push_back({p});
        return out;
    }
    static QString base64Of(const QString &path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return QString::fromLatin1(f.readAll().toBase64());
    }
    // Waits until the list holds `count` cards and the newest has reached `status`.
    bool waitForCards(qsizetype count, const QString &status = QStringLiteral("SUCCESS"), int timeoutMs = 10000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            if (paint->drawPicChatList.size() == count && paint->drawPicChatList[0]->status == status)
                return true;
            QSignalSpy changed(paint->drawPicChatList.notifier(), &RxNotifier::changed);
            changed.wait(int(std::max<qint64>(1, deadline.remainingTime())));
        }
        return false;
    }
    // The JSON bodies of the requests to `path`.
    std::vector<Json> bodiesTo(const QString &path) const
    {
        std::vector<Json> out;
        for (const auto &r : world.service.ai.requestsTo(path))
            out.push_back(r.json().value_or(Json()));
        return out;
    }

    FakeService world;
    RecordingNavigator navigator;
    ScopedDuration pollFast;
    HomePaintChatController *paint = nullptr;
};

/*
 * A failed download, or a file that will not open, gives nullopt; otherwise the whole file is
 * decoded as UTF-8.
 */
#include "ui/viewers/viewer_text.h"

#include "base/download_cache.h"

#include <QFile>

void readViewerText(const QString &url, const QObject *context, std::function<void(std::optional<QString>)> done)
{
    DownloadCache::instance().getSingleFile(url, context, [done = std::move(done)](const DownloadCache::Result &r) {
        if (!r.ok()) {
            done(std::nullopt);
            return;
        }
        QFile file(r.path);
        if (!file.open(QIODevice::ReadOnly)) {
            done(std::nullopt);
            return;
        }
        done(QString::fromUtf8(file.readAll()));
    });
}

#include "ui/image_cache.h"

#include "base/download_cache.h"
#include "base/durations.h"
#include "base/reply_limit.h"

#include <QDir>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QUrl>

namespace {
constexpr qint64 kDiskCacheBytes = 200LL * 1024 * 1024;
constexpr int kMemoryCostKb = 96 * 1024;

int costOf(const QPixmap &pm) { return qMax(1, int(qint64(pm.width()) * pm.height() * 4 / 1024)); }
} // namespace

ImageCache &ImageCache::instance()
{
    static ImageCache *cache = new ImageCache();
    return *cache;
}

ImageCache::ImageCache(QObject *parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this)), m_disk(new QNetworkDiskCache(this)),
      m_memory(kMemoryCostKb)
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/images");
    QDir().mkpath(dir);
    m_disk->setCacheDirectory(dir);
    m_disk->setMaximumCacheSize(kDiskCacheBytes);
    m_network->setCache(m_disk);
}

bool ImageCache::isNetworkAddress(const QString &url) { return DownloadCache::isDownloadable(url); }

QPixmap ImageCache::cached(const QString &url) const
{
    if (const QPixmap *pm = m_memory.object(url))
        return *pm;
    return {};
}

void ImageCache::clearMemory() { m_memory.clear(); }

void ImageCache::load(const QString &url, const QObject *context, Callback done)
{
    if (const QPixmap *pm = m_memory.object(url)) {
        done(*pm);
        return;
    }
    if (!isNetworkAddress(url)) {
        done(QPixmap());
        return;
    }
    auto &waiters = m_pending[url];
    waiters.push_back({QPointer<QObject>(const_cast<QObject *>(context)), std::move(done)});
    if (waiters.size() > 1)
        return;

    _fetch(url);
}

void ImageCache::_fetch(const QString &url)
{
    QNetworkRequest request{QUrl(url)};
    // Served from disk whenever it is there, however old: an image address names one image.
    const bool onDisk = m_disk->metaData(request.url()).isValid();
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         onDisk ? QNetworkRequest::AlwaysCache : QNetworkRequest::PreferNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, true);
    request.setTransferTimeout(int(Durations::receiveTimeout.count()));
    QNetworkReply *reply = m_network->get(request);
    abortPast(reply, maxImageBytes);
    connect(reply, &QNetworkReply::finished, this, [this, reply, url, onDisk] { finished(reply, url, onDisk); });
}

void ImageCache::finished(QNetworkReply *reply, const QString &url, bool fromDisk)
{
    reply->deleteLater();
    // A damaged cache entry: drop it and fetch the image again.
    if (fromDisk && reply->error() != QNetworkReply::NoError && m_disk->remove(QUrl(url))) {
        _fetch(url);
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QPixmap pixmap;
    if (reply->error() == QNetworkReply::NoError && !isPastLimit(reply) && status >= 200 && status < 300) {
        const QImage image = QImage::fromData(reply->readAll());
        if (!image.isNull())
            pixmap = QPixmap::fromImage(image);
    }
    if (pixmap.isNull())
        m_disk->remove(QUrl(url)); // an error page must not be served from disk next time
    else
        m_memory.insert(url, new QPixmap(pixmap), costOf(pixmap));

    const std::vector<Waiter> waiters = m_pending.take(url);
    for (const Waiter &w : waiters) {
        if (w.context)
            w.done(pixmap);
    }
}

/*
 * Loads pictures by address through a memory cache, a 200 MB disk cache and the network, decoding
 * off the GUI thread. load answers memory hits at once and turns down non-network addresses with a
 * null pixmap. Otherwise it queues the callback per address, so only the first request fetches.
 * finished checks the reply, decodeOffThread turns the bytes into an image, and _decoded stores it
 * and calls every waiter whose context still lives.
 */
#include "ui/image_cache.h"

#include "base/download_cache.h"
#include "base/durations.h"
#include "base/reply_limit.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QThreadPool>
#include <QUrl>

namespace {
constexpr qint64 kDiskCacheBytes = 200LL * 1024 * 1024;
// The memory cache counts cost in KB, about 96 MB in all.
constexpr int kMemoryCostKb = 96 * 1024;

// Cost is the RGBA size in KB, at least 1. For example, a 1000 by 500 pixmap costs 1953.
int costOf(const QPixmap &pm) { return qMax(1, int(qint64(pm.width()) * pm.height() * 4 / 1024)); }

// Runs `decode` on a worker and hands its image to `then` on the thread of `cache`, which
// lives as long as the process.
void decodeOffThread(QObject *cache, std::function<QImage()> decode, std::function<void(const QImage &)> then)
{
    QThreadPool::globalInstance()->start([cache, decode = std::move(decode), then = std::move(then)]() mutable {
        // decode() runs in the capture on the worker, and only the finished image is queued to the
        // cache's thread.
        QMetaObject::invokeMethod(cache, [then = std::move(then), image = decode()] { then(image); }, Qt::QueuedConnection);
    });
}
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
    // A picture carries no token, so it may follow a redirect: to http or https only, never
    // from https down to http.
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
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
        // A memory hit answers synchronously, without checking context.
        done(*pm);
        return;
    }
    if (!isNetworkAddress(url)) {
        done(QPixmap());
        return;
    }
    auto &waiters = m_pending[url];
    waiters.push_back({QPointer<QObject>(const_cast<QObject *>(context)), std::move(done)});
    // Later requests for the same address only wait for the fetch already running.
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
        // Reached only when remove succeeded, so a failing entry is retried once rather than
        // endlessly. The new fetch sees no metadata and so runs with onDisk false.
        _fetch(url);
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Network errors and non-2xx statuses all end as a null image, which still releases the
    // waiters.
    if (reply->error() != QNetworkReply::NoError || isPastLimit(reply) || status < 200 || status >= 300) {
        _decoded(url, QImage());
        return;
    }
    decodeOffThread(this, [bytes = reply->readAll()] { return QImage::fromData(bytes); },
                    [this, url](const QImage &image) { _decoded(url, image); });
}

void ImageCache::_decoded(const QString &url, const QImage &image)
{
    const QPixmap pixmap = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
    if (pixmap.isNull())
        m_disk->remove(QUrl(url)); // an error page must not be served from disk next time
    else
        m_memory.insert(url, new QPixmap(pixmap), costOf(pixmap));

    // Waiters are taken out before the calls, so a callback that loads the same address again
    // finds no pending entry.
    const std::vector<Waiter> waiters = m_pending.take(url);
    for (const Waiter &w : waiters) {
        if (w.context)
            w.done(pixmap);
    }
}

void ImageCache::loadPickedFile(const QString &path, const QObject *context, Callback done)
{
    // Picked files bypass both caches. Each is read with its orientation applied and delivered
    // only while the context lives.
    decodeOffThread(
        this,
        [path] {
            QImageReader reader(path);
            reader.setAutoTransform(true);
            return reader.read();
        },
        [context = QPointer<const QObject>(context), done = std::move(done)](const QImage &image) {
            if (context)
                done(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
        });
}

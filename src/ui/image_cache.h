#pragma once

#include <QCache>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QPointer>

#include <functional>
#include <vector>

class QNetworkAccessManager;
class QNetworkDiskCache;
class QNetworkReply;

// The network image cache: every http/https image is fetched once into a disk cache
// and decoded pixmaps are kept in memory. Any other address fails; it is never read
// as a local path. Pictures are decoded on a worker: a large one takes a good part of a
// second.
class ImageCache : public QObject
{
    Q_OBJECT
public:
    // A null pixmap means the image could not be loaded.
    using Callback = std::function<void(const QPixmap &pixmap)>;

    static ImageCache &instance();

    // The largest picture body read: twice the largest real avatar, drawing or document
    // picture (a camera photo is under 16 MB; the drawings are a few MB). A longer body is
    // a failed load, dropped as soon as its length is known or passed.
    static inline qint64 maxImageBytes = 32LL * 1024 * 1024;

    static bool isNetworkAddress(const QString &url);

    // Calls `done` with the image, at once when it is in memory or the address is not a
    // network one, otherwise later, unless `context` is gone by then. Requests for the
    // same address while it downloads share one download.
    void load(const QString &url, const QObject *context, Callback done);

    // Reads a picture the user picked on this machine, on a worker, and calls `done` with it
    // (null when unreadable) unless `context` is gone by then. Not kept in memory.
    void loadPickedFile(const QString &path, const QObject *context, Callback done);

    // The decoded image when it is in memory; a null pixmap otherwise.
    QPixmap cached(const QString &url) const;

    // Forgets the in-memory pixmaps (the disk cache stays).
    void clearMemory();

private:
    explicit ImageCache(QObject *parent = nullptr);
    void _fetch(const QString &url);
    void finished(QNetworkReply *reply, const QString &url, bool fromDisk);
    void _decoded(const QString &url, const QImage &image);

    struct Waiter {
        QPointer<QObject> context;
        Callback done;
    };

    QNetworkAccessManager *m_network;
    QNetworkDiskCache *m_disk;
    QCache<QString, QPixmap> m_memory;
    QHash<QString, std::vector<Waiter>> m_pending;
};

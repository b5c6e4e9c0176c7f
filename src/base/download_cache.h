#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QNetworkAccessManager;

// Downloads remote files into the cache folder and hands over the local copy. Only
// http/https addresses are fetched; the file name comes from a hash of the whole
// address, never from its path.
class DownloadCache : public QObject
{
    Q_OBJECT
public:
    struct Result {
        QString path;  // the local file; empty on failure
        QString error; // why it failed; empty on success
        bool ok() const { return !path.isEmpty(); }
    };
    using Callback = std::function<void(const Result &)>;

    static DownloadCache &instance();

    // The largest file fetched: twice the largest document a viewer is given (100 MB).
    // A longer body fails the download as soon as its length is known or passed.
    static inline qint64 maxDocumentBytes = 200LL * 1024 * 1024;

    static bool isDownloadable(const QString &url);
    // A hash of the address plus its extension when that is short and plain.
    static QString fileNameFor(const QString &url);
    static QString directory();

    // The cached copy of `url`, downloading it first when it is not on disk. Requests
    // for the same address while it downloads share one download. `done` runs later,
    // unless `context` is gone by then.
    void getSingleFile(const QString &url, const QObject *context, Callback done);

    // One plain GET of `url` streamed into `path`. The file is replaced only after a
    // complete 2xx body of at most `maxBytes`: a failed download leaves an existing file as
    // it was.
    void downloadToFile(const QString &url, const QString &path, const QObject *context, Callback done,
                        qint64 maxBytes = maxDocumentBytes);

private:
    explicit DownloadCache(QObject *parent = nullptr);
    void _finishPending(const QString &url, const Result &result);
    void _later(const QObject *context, Callback done, Result result);

    struct Waiter {
        QPointer<QObject> context;
        Callback done;
    };

    QNetworkAccessManager *m_network;
    QHash<QString, std::vector<Waiter>> m_pending;
};

/*
 * Fetches http/https files into a cache folder under names hashed from the address. getSingleFile
 * answers from disk when the file exists. Otherwise it queues the caller in m_pending under the
 * url and starts downloadToFile only for the first waiter. _finishPending then hands the one
 * result to every waiter whose context is still alive. downloadToFile streams the body into a
 * QSaveFile and commits it only when every check passes. Early failures and cache hits go through
 * _later, so `done` never runs inside the call that asked.
 */
#include "base/download_cache.h"

#include "base/durations.h"
#include "base/reply_limit.h"
#include "base/web_address.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace {
bool isSuccess(QNetworkReply *reply)
{
    // A reply with no status reads as 0 and counts as failure.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status < 300;
}
} // namespace

DownloadCache &DownloadCache::instance()
{
    // Created once and never deleted, so it outlives every caller.
    static DownloadCache *cache = new DownloadCache();
    return *cache;
}

DownloadCache::DownloadCache(QObject *parent) : QObject(parent), m_network(new QNetworkAccessManager(this))
{
    // A document carries no token, so it may follow a redirect: to http or https only, never
    // from https down to http.
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

bool DownloadCache::isDownloadable(const QString &url) { return isWebAddress(url); }

QString DownloadCache::fileNameFor(const QString &url)
{
    // For example "/a/Report.PDF" gives the hash plus ".pdf", and "/a/x.tar.gz" gives ".gz", while
    // "/a/notes" or an extension over 8 characters gives the bare hash.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,8}$"));
    // 40 hex characters, the first 20 bytes of the SHA-256 digest.
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256).toHex().left(40));
    const QString ext = QFileInfo(QUrl(url).path()).suffix();
    return plain.match(ext).hasMatch() ? hash + QLatin1Char('.') + ext.toLower() : hash;
}

QString DownloadCache::directory()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/downloads");
}

void DownloadCache::_later(const QObject *context, Callback done, Result result)
{
    // The guard turns null if `context` is destroyed before the queued call runs, and the callback
    // is then dropped.
    QPointer<QObject> guard(const_cast<QObject *>(context));
    QTimer::singleShot(0, this, [guard, done = std::move(done), result = std::move(result)] {
        if (guard)
            done(result);
    });
}

void DownloadCache::getSingleFile(const QString &url, const QObject *context, Callback done)
{
    if (!isDownloadable(url)) {
        _later(context, std::move(done), {{}, QStringLiteral("not a web address")});
        return;
    }
    const QString path = directory() + QLatin1Char('/') + fileNameFor(url);
    if (QFileInfo::exists(path)) {
        _later(context, std::move(done), {path, {}});
        return;
    }
    // Waiters are keyed by the exact address string, so a second request for a url already
    // downloading only appends here.
    auto &waiters = m_pending[url];
    waiters.push_back({QPointer<QObject>(const_cast<QObject *>(context)), std::move(done)});
    if (waiters.size() > 1)
        return;
    QDir().mkpath(directory());
    // The completion's context is the cache itself, so it always reaches _finishPending, which
    // checks each waiter's own context.
    downloadToFile(url, path, this, [this, url](const Result &result) { _finishPending(url, result); });
}

void DownloadCache::_finishPending(const QString &url, const Result &result)
{
    // Taking the entry out before calling back means a callback that asks for the same url again
    // starts a fresh request instead of joining the finished one.
    const std::vector<Waiter> waiters = m_pending.take(url);
    for (const Waiter &w : waiters) {
        if (w.context)
            w.done(result);
    }
}

void DownloadCache::downloadToFile(const QString &url, const QString &path, const QObject *context, Callback done,
                                   qint64 maxBytes)
{
    if (!isDownloadable(url)) {
        _later(context, std::move(done), {{}, QStringLiteral("not a web address")});
        return;
    }
    // Shared by both lambdas; QSaveFile writes aside and replaces `path` only on commit.
    auto file = std::make_shared<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly)) {
        _later(context, std::move(done), {{}, file->errorString()});
        return;
    }
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(int(Durations::receiveTimeout.count()));
    QNetworkReply *reply = m_network->get(request);
    abortPast(reply, maxBytes);
    QPointer<QObject> guard(const_cast<QObject *>(context));

    // The reply is the context, so this handler goes away with the reply.
    connect(reply, &QNetworkReply::readyRead, reply, [reply, file] {
        if (!isSuccess(reply)) {
            reply->readAll(); // an error page is never written
            return;
        }
        // A failed write aborts the transfer, and the file error is then the first check in
        // finished.
        if (file->write(reply->readAll()) < 0)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [reply, file, path, guard, done = std::move(done)] {
        reply->deleteLater();
        Result result;
        if (file->error() != QFileDevice::NoError) {
            result.error = file->errorString();
        } else if (isPastLimit(reply)) {
            result.error = QStringLiteral("文件过大");
        } else if (reply->error() != QNetworkReply::NoError) {
            result.error = reply->errorString();
        } else if (!isSuccess(reply)) {
            result.error = QStringLiteral("HTTP %1").arg(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
        } else if (file->write(reply->readAll()) < 0 || !file->commit()) {
            result.error = file->errorString();
        } else {
            result.path = path;
        }
        // Discarding the pending write leaves any earlier file at `path` as it was.
        if (!result.ok())
            file->cancelWriting();
        // The file is committed or cancelled even when the context is gone; only the callback is
        // skipped.
        if (guard)
            done(result);
    });
}

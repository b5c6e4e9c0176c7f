/*
 * Enforces a download size cap by watching the reply's header and progress signals. When the cap
 * is passed, the reply gets a dynamic property and is aborted, and isPastLimit reads that property
 * later.
 */
#include "base/reply_limit.h"

#include <QNetworkReply>

namespace {
constexpr char kPastLimit[] = "sorvelPastLimit";

// Marked first: the last bytes may come with the end, when aborting changes nothing.
void stop(QNetworkReply *reply)
{
    if (reply->property(kPastLimit).toBool())
        return;
    reply->setProperty(kPastLimit, true);
    reply->abort();
}
} // namespace

void abortPast(QNetworkReply *reply, qint64 maxBytes)
{
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxBytes] {
        bool known = false;
        // A missing or unparsable Content-Length leaves known false, so only downloadProgress can
        // stop the reply then.
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && length > maxBytes)
            stop(reply);
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxBytes](qint64 received, qint64) {
        // Example: with maxBytes 1000, receiving 1001 bytes aborts, while exactly 1000 does not.
        if (received > maxBytes)
            stop(reply);
    });
}

bool isPastLimit(const QNetworkReply *reply) { return reply->property(kPastLimit).toBool(); }

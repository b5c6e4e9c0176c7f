/*
 * Sends a Request through one of the registered clients and turns its reply into a decoded result
 * on the UI thread. send picks the client, refreshes its authorization header, then posts a
 * multipart form, a GET or a JSON POST; a long JSON body is first serialised on a worker by
 * postWhenSerialised. watch gathers the body as it arrives, and finish checks it before decodeBody
 * parses and decodes it on a worker. A failure reaches done with an empty result, never from
 * inside send.
 */
#include "net/http_utils.h"

#include "base/error_zone.h"
#include "base/event_manager.h"
#include "base/reply_limit.h"
#include "config/app_events.h"
#include "net/http_client.h"
#include "net/http_clients.h"

#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>
#include <utility>

namespace {
bool isJsonContentType(const QNetworkReply *reply)
{
    // Compiled once; case is ignored, so "application/json", "Application/JSON" and
    // "application/problem+json; charset=utf-8" match, while "text/json" and "application/jsonp"
    // do not.
    static const QRegularExpression json(QStringLiteral(R"(^\s*application/(?:[^;\s]+\+)?json\s*(?:;.*)?$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    // A reply without a Content-Type gives an empty text, which fails the match.
    return json.match(reply->header(QNetworkRequest::ContentTypeHeader).toString()).hasMatch();
}

// UTF-8 bytes with only unreserved characters kept, so "a b&c" becomes "a%20b%26c".
QByteArray percent(const QString &text) { return QUrl::toPercentEncoding(text); }

// Quotes and line breaks in a name would break the part header.
QByteArray quoted(const QString &name)
{
    QByteArray bytes = name.toUtf8();
    // For example, a name a"b followed by a line break becomes "a%22b%0A" inside the surrounding
    // quotes.
    bytes.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + bytes + '"';
}

// The form as multipart, file parts streamed from their open files; nullptr when a file
// cannot be read.
QHttpMultiPart *buildMultipart(const UploadForm &form)
{
    // Each file is parented to the multipart, so deleting the multipart also frees every file
    // opened so far.
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (auto it = form.fields.begin(); it != form.fields.end(); ++it) {
        QHttpPart part;
        part.setRawHeader("Content-Disposition",
                          "form-data; name=" + quoted(QString::fromStdString(it.key())));
        part.setBody(jsonTextForm(it.value()).toUtf8());
        multipart->append(part);
    }
    for (const auto &[name, path] : form.files) {
        auto *file = new QFile(path, multipart);
        // A missing path or a directory is refused before open is tried.
        if (!QFileInfo(path).isFile() || !file->open(QIODevice::ReadOnly)) {
            MyLog::error(QStringLiteral("upload: cannot read the file"));
            delete multipart;
            return nullptr;
        }
        QHttpPart part;
        part.setRawHeader("Content-Disposition", "form-data; name=" + quoted(name) +
                                                     "; filename=" + quoted(QFileInfo(path).fileName()));
        part.setRawHeader("Content-Type", "application/octet-stream");
        part.setBodyDevice(file);
        multipart->append(part);
    }
    return multipart;
}

ClientSelector selectorOf(http_detail::Target target)
{
    // Field order is isJava, then isUpload; defaultClient gives {false, false}.
    return {target == http_detail::Target::businessClient, target == http_detail::Target::uploadClient};
}

using Done = std::function<void(const http_detail::Decoded &)>;

void failLater(QObject *context, const QString &path, const QString &why, Done done)
{
    MyLog::error(QStringLiteral("request %1 not sent: %2").arg(path, why));
    // Queued with the context as receiver, so done never runs inside the caller's send, and the
    // call is dropped if the context is destroyed first.
    QMetaObject::invokeMethod(context, [done = std::move(done)] { done(nullptr); }, Qt::QueuedConnection);
}

// On a worker: the body's object, read by `decode`; the parsed tree is freed there too.
http_detail::Decoded decodeBody(const QByteArray &body, const QString &path, const http_detail::Decode &decode)
{
    std::optional<Json> object = _parseAndDecode(body);
    if (!object) {
        MyLog::error(QStringLiteral("request %1: body is not a JSON object").arg(path));
        return nullptr;
    }
    // decode takes the object by non-const reference and may move out of it; whatever is left is
    // destroyed here, on the worker.
    return decode(*object);
}

// `body` holds what arrived before the end.
void finish(QPointer<QObject> context, QNetworkReply *reply, QByteArray body, const QString &path,
            const http_detail::Decode &decode, const Done &done)
{
    // A reply with no HTTP status, such as a refused connection, reads as 0 and so fails the
    // 200-299 check.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    body += reply->readAll();
    QString why;
    // Checks run in this order and only the first reason is logged: a reply cut at maxReplyBytes
    // reports the limit rather than the abort's error, and a transport error counts only when the
    // status is outside 200-299, so a 2xx reply still goes on to the content-type and empty-body
    // checks.
    if (isPastLimit(reply))
        why = QStringLiteral("body past %1 bytes").arg(maxReplyBytes);
    else if (reply->error() != QNetworkReply::NoError && (status < 200 || status > 299))
        why = reply->errorString();
    else if (status < 200 || status > 299)
        why = QStringLiteral("status %1").arg(status);
    else if (!isJsonContentType(reply))
        why = QStringLiteral("not a JSON reply");
    else if (body.isEmpty())
        why = QStringLiteral("empty body");
    if (!why.isEmpty()) {
        MyLog::error(QStringLiteral("request %1 failed: %2").arg(path, why));
        done(nullptr);
        return;
    }
    // Parented to the context, so a reply whose context is gone is dropped unread.
    auto *watcher = new QFutureWatcher<http_detail::Decoded>(context.data());
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, done] {
        // deleteLater only defers deletion, so result() is still readable in this call.
        watcher->deleteLater();
        done(watcher->result());
    });
    // The task holds its own copies of body, path and decode.
    watcher->setFuture(QtConcurrent::run(decodeBody, body, path, decode));
}
} // namespace

QString jsonTextForm(const Json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get_ref<const std::string &>());
    if (value.is_null())
        return QString();
    return QString::fromUtf8(StrictJson::dump(value));
}

QByteArray encodeQuery(const QueryParameters &query)
{
    QByteArray out;
    // A query that is not an object, such as null, encodes as no query at all.
    if (!query.is_object())
        return out;
    const auto add = [&out](const QByteArray &key, const Json &value) {
        // The separator goes only between pairs: {"ids":[1,2],"q":"a b"} gives
        // "ids=1&ids=2&q=a%20b", an empty array drops its key entirely, and null gives "k=".
        if (!out.isEmpty())
            out += '&';
        out += key + '=' + percent(jsonTextForm(value));
    };
    for (auto it = query.begin(); it != query.end(); ++it) {
        const QByteArray key = percent(QString::fromStdString(it.key()));
        if (it.value().is_array()) {
            for (const Json &element : it.value())
                add(key, element);
        } else {
            add(key, it.value());
        }
    }
    return out;
}

// Returns whatever value it is given, so it never refuses.
std::optional<Json> anyObject(const Json &data) { return data; }

namespace http_detail {
namespace {
// Takes the reply of `request` in: its body as it arrives, then `finish`.
void watch(QObject *context, QNetworkReply *reply, const Request &request, Decode decode, Done done)
{
    // Connected first, but deleteLater is deferred, so the finished slot below can still read the
    // reply.
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    if (request.onSendProgress) {
        // The access manager ends every upload with (0, 0); that is not progress.
        QObject::connect(reply, &QNetworkReply::uploadProgress, context,
                         [progress = request.onSendProgress](qint64 sent, qint64 total) {
                             if (total > 0)
                                 progress(sent, total);
                         });
    }
    // Taken as it arrives: copying a long body out in one piece at the end stalls the UI thread.
    auto body = std::make_shared<QByteArray>();
    abortPast(reply, maxReplyBytes);
    // The buffer is shared with the finished slot; with the context as receiver, nothing is
    // collected once the context is gone.
    QObject::connect(reply, &QIODevice::readyRead, context, [reply, body] { *body += reply->readAll(); });
    QPointer<QObject> guard(context);
    QObject::connect(reply, &QNetworkReply::finished, context,
                     [guard, reply, body, path = request.path, decode = std::move(decode), done = std::move(done)] {
                         // The bytes are moved out and the shared buffer is left empty, so the
                         // body is not held twice while finish appends what is left.
                         finish(guard, reply, std::exchange(*body, {}), path, decode, done);
                     });
}

// A long body is serialised on a worker, then posted with the request as it was at the
// call. The watcher is the context's child: once the context is gone, nothing is sent.
void postWhenSerialised(QObject *context, HttpClient *client, Request request, Decode decode, Done done)
{
    const QNetworkRequest http = client->jsonRequest(request.path, encodeQuery(request.query));
    // The body is moved out and the optional reset, so the request captured below carries no body
    // into the slot.
    JsonBody body = std::move(*request.body);
    request.body.reset();
    auto *watcher = new QFutureWatcher<QByteArray>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, context, client = QPointer<HttpClient>(client), http, request = std::move(request),
                      decode = std::move(decode), done = std::move(done)] {
                         watcher->deleteLater();
                         // The client may be destroyed while the worker serialises; the QPointer
                         // reads null in that case.
                         if (!client)
                             failLater(context, request.path, QStringLiteral("no client"), done);
                         else
                             watch(context, client->post(http, watcher->result()), request, decode, done);
                     });
    // mutable because takeText uses up the body, and a maker runs here, on the worker.
    watcher->setFuture(QtConcurrent::run([body = std::move(body)]() mutable { return body.takeText(); }));
}
} // namespace

void send(QObject *context, Request request, Decode decode, std::function<void(const Decoded &)> done)
{
    Q_ASSERT(context);
    HttpClient *client = selectClient(selectorOf(request.target));
    if (!client) {
        failLater(context, request.path, QStringLiteral("no client"), std::move(done));
        return;
    }
    // Refreshed on every call, so the header carries the token as it is now.
    syncClientAuthorizationHeader(selectorOf(request.target));

    QNetworkReply *reply = nullptr;
    // A form takes precedence over both the method and a JSON body.
    if (request.form) {
        QHttpMultiPart *multipart = buildMultipart(*request.form);
        if (!multipart) {
            failLater(context, request.path, QStringLiteral("unreadable file"), std::move(done));
            return;
        }
        reply = client->postMultipart(request.path, multipart);
    } else if (request.method == "GET") {
        reply = client->get(request.path, encodeQuery(request.query));
    } else if (request.body && request.body->isLong()) {
        postWhenSerialised(context, client, std::move(request), std::move(decode), std::move(done));
        return;
    } else {
        // A POST with no body sends "{}".
        reply = client->post(request.path, encodeQuery(request.query),
                             request.body ? request.body->takeText() : StrictJson::dump(Json::object()));
    }
    // Both early returns above skip this: postWhenSerialised calls watch itself once the body is
    // ready.
    watch(context, reply, request, std::move(decode), std::move(done));
}

// Only 1 selects the business client; 0, 2 or any other value gives `otherwise`.
Target targetOf(int clientType, Target otherwise) { return clientType == 1 ? Target::businessClient : otherwise; }

bool isTokenInvalidCode(qint64 code) { return code == 401 || code == 4001 || code == 4024; }

void postTokenInvalid(const QString &msg) { EventManager::fireEvent(TokenInvalidEvent{msg}); }

void call(const std::function<void()> &fn)
{
    // An empty function is skipped, so callback fields may be left unset.
    if (fn)
        ErrorZone::run(fn);
}

void logUnreadable(const char *what) { MyLog::error(QStringLiteral("unreadable %1").arg(QLatin1String(what))); }

void logCallbackError(const char *where, const char *what)
{
    MyLog::error(QStringLiteral("%1 threw: %2").arg(QLatin1String(where), QString::fromUtf8(what)));
}
} // namespace http_detail

/*
 * Implements HttpClient. Each request is built from the base URL, the path and an encoded query,
 * and it carries the default headers and the receive time-out. It goes out through one of the two
 * access managers, and its reply gets a single-shot connect timer that aborts it. OnceBody
 * supplies the upload body of the streamed post.
 */
#include "net/http_client.h"

#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>

namespace {
// A body Qt can read once and not rewind: Qt sends a request again when a kept-alive
// connection closes before the answer, which for a question would ask it twice. With no
// way back to its start the resend fails the reply instead.
class OnceBody : public QIODevice
{
public:
    // Opens itself read-only here, so Qt can read it straight away without opening it.
    OnceBody(QByteArray bytes, QObject *parent) : QIODevice(parent), m_bytes(std::move(bytes))
    {
        open(QIODevice::ReadOnly);
    }
    // Being sequential tells Qt the body has no position to seek back to.
    bool isSequential() const override { return true; }
    // The bytes left, plus anything QIODevice has already buffered; for example, 10 bytes with
    // m_at at 4 give 6 plus the buffer.
    qint64 bytesAvailable() const override { return m_bytes.size() - m_at + QIODevice::bytesAvailable(); }
    // Returning false is what makes a resend fail instead of sending the body a second time.
    bool reset() override { return false; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_at == m_bytes.size())
            return -1; // the end, for a device without a size
        // For example, with 10 bytes, m_at at 8 and maxSize 4: taken is 2, m_at becomes 10, and
        // the next read returns -1.
        const qint64 taken = std::min(maxSize, m_bytes.size() - m_at);
        std::copy_n(m_bytes.constData() + m_at, taken, data);
        m_at += taken;
        return taken;
    }
    // Writes are refused; the device only ever serves its bytes.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_at = 0;
};
} // namespace

HttpClient::HttpClient(std::chrono::milliseconds connectTimeout, std::chrono::milliseconds receiveTimeout,
                       QObject *parent)
    : QObject(parent), m_connectTimeout(connectTimeout), m_receiveTimeout(receiveTimeout)
{
    setUpAccessManager(m_manager);
    setUpAccessManager(m_streamManager);
}

void setUpAccessManager(QNetworkAccessManager &manager)
{
    // Set on the manager; apiRequest also sets the same policy on each request.
    manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

QByteArray headerValue(const QString &value) { return value.isEmpty() ? QByteArray("") : value.toUtf8(); }

QNetworkRequest apiRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}

// The name is matched without regard to case. A match keeps its first spelling and its place and
// takes the new value; otherwise the header is added at the end.
void HttpClient::setHeader(const QByteArray &name, const QString &value)
{
    const QByteArray bytes = headerValue(value);
    for (auto &h : m_headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
            h.second = bytes;
            return;
        }
    }
    m_headers.append({name, bytes});
}

// A header that is missing and one set to empty text both come back as an empty string.
QString HttpClient::header(const QByteArray &name) const
{
    for (const auto &h : m_headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(h.second);
    }
    return {};
}

QUrl HttpClient::urlFor(const QString &path, const QByteArray &encodedQuery) const
{
    // Joined as plain text with no slash added, so paths begin with "/". The query is appended as
    // Latin-1 and must already be percent-encoded; StrictMode makes a malformed result an invalid
    // QUrl.
    QString text = m_baseUrl + path;
    if (!encodedQuery.isEmpty())
        text += QLatin1Char('?') + QString::fromLatin1(encodedQuery);
    return QUrl(text, QUrl::StrictMode);
}

QNetworkRequest HttpClient::requestFor(const QUrl &url) const
{
    QNetworkRequest request = apiRequest(url);
    for (const auto &h : m_headers)
        request.setRawHeader(h.first, h.second);
    // The receive time-out limits each transfer; postStreamed sets it to 0 again afterwards.
    request.setTransferTimeout(int(m_receiveTimeout.count()));
    return request;
}

QNetworkReply *HttpClient::watchConnect(QNetworkReply *reply) const
{
    // Aborting turns a connection that never opens into the reply's ordinary failure.
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, reply, &QNetworkReply::abort);
    const auto stop = [timer] { timer->stop(); };
    connect(reply, &QNetworkReply::requestSent, timer, stop);
    connect(reply, &QNetworkReply::uploadProgress, timer, [timer](qint64 sent, qint64) {
        // A progress report with nothing sent yet does not count as connected.
        if (sent > 0)
            timer->stop();
    });
    connect(reply, &QNetworkReply::metaDataChanged, timer, stop);
    connect(reply, &QNetworkReply::finished, timer, stop);
    timer->start(m_connectTimeout);
    return reply;
}

QNetworkReply *HttpClient::get(const QString &path, const QByteArray &encodedQuery)
{
    return watchConnect(m_manager.get(requestFor(urlFor(path, encodedQuery))));
}

QNetworkReply *HttpClient::post(const QString &path, const QByteArray &encodedQuery, const QByteArray &jsonBody)
{
    return post(jsonRequest(path, encodedQuery), jsonBody);
}

QNetworkRequest HttpClient::jsonRequest(const QString &path, const QByteArray &encodedQuery) const
{
    QNetworkRequest request = requestFor(urlFor(path, encodedQuery));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    return request;
}

QNetworkReply *HttpClient::post(const QNetworkRequest &request, const QByteArray &jsonBody)
{
    return watchConnect(m_manager.post(request, jsonBody));
}

QNetworkReply *HttpClient::postStreamed(QNetworkRequest request, const QByteArray &body)
{
    // 0 turns the transfer time-out off, so a long stream is not cut.
    request.setTransferTimeout(0);
    // Unbuffered, so Qt keeps no copy it could send again; that needs the length up front.
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    // Made with no parent and reparented to the reply once the post exists, so the reply owns and
    // deletes it.
    auto *once = new OnceBody(body, nullptr);
    QNetworkReply *reply = m_streamManager.post(request, once);
    once->setParent(reply);
    return watchConnect(reply);
}

QNetworkReply *HttpClient::postMultipart(const QString &path, QHttpMultiPart *form)
{
    // Goes through requestFor, not jsonRequest, so no JSON content type is set; the multipart form
    // supplies its own.
    QNetworkReply *reply = m_manager.post(requestFor(urlFor(path)), form);
    form->setParent(reply);
    return watchConnect(reply);
}

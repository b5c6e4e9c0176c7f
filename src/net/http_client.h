#pragma once

#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPair>
#include <QUrl>

#include <chrono>

class QHttpMultiPart;
class QNetworkReply;
class QNetworkRequest;

// One long-lived connection setting to one server: its own access manager, a base address
// joined to each path as text, default headers sent with every request, a connect time-out
// (a timer that stops once the request is on the wire) and a receive time-out (the
// transfer time-out of each request). The streamed reply goes through a second manager,
// set up the same way: each manager has one network thread, so a flood on the stream
// delays no other request, the stop included.
// A header value as it goes out: Qt drops a header whose value is a null byte array, so an
// empty text becomes "" and the header is still sent.
QByteArray headerValue(const QString &value);

// A request to one of the two servers. It never follows a redirect: Qt would carry the
// authorization header to whatever server the redirect names, so a 3xx is the reply.
QNetworkRequest apiRequest(const QUrl &url);

// What every access manager of the app shares: how it connects (TLS, proxy, HTTP/2 and
// dual-stack connects are Qt's defaults, the same for all) and that it follows no redirect.
void setUpAccessManager(QNetworkAccessManager &manager);

class HttpClient : public QObject
{
    Q_OBJECT
public:
    HttpClient(std::chrono::milliseconds connectTimeout, std::chrono::milliseconds receiveTimeout,
               QObject *parent = nullptr);

    QString baseUrl() const { return m_baseUrl; }
    void setBaseUrl(const QString &baseUrl) { m_baseUrl = baseUrl; }

    // Sets or replaces one default header.
    void setHeader(const QByteArray &name, const QString &value);
    QString header(const QByteArray &name) const;
    const QList<QPair<QByteArray, QByteArray>> &headers() const { return m_headers; }

    std::chrono::milliseconds connectTimeout() const { return m_connectTimeout; }
    std::chrono::milliseconds receiveTimeout() const { return m_receiveTimeout; }

    // base address + path, then "?" and the already encoded query when there is one.
    QUrl urlFor(const QString &path, const QByteArray &encodedQuery = {}) const;

    QNetworkReply *get(const QString &path, const QByteArray &encodedQuery);
    // `jsonBody` is sent with the content type "application/json".
    QNetworkReply *post(const QString &path, const QByteArray &encodedQuery, const QByteArray &jsonBody);
    // The request of a JSON POST as it would go out now, headers included, for a body that
    // is ready later; then posted with it.
    QNetworkRequest jsonRequest(const QString &path, const QByteArray &encodedQuery) const;
    QNetworkReply *post(const QNetworkRequest &request, const QByteArray &jsonBody);
    // A POST read as it arrives for as long as it lasts, on the stream's own manager:
    // `request` as it is (its own headers), without the receive time-out. Its body goes out
    // once: a connection that closes before the answer fails the reply rather than sending
    // the question again.
    QNetworkReply *postStreamed(QNetworkRequest request, const QByteArray &body);
    // The reply takes ownership of `form`.
    QNetworkReply *postMultipart(const QString &path, QHttpMultiPart *form);

private:
    QNetworkRequest requestFor(const QUrl &url) const;
    QNetworkReply *watchConnect(QNetworkReply *reply) const;

    QNetworkAccessManager m_manager;
    QNetworkAccessManager m_streamManager;
    QString m_baseUrl;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    std::chrono::milliseconds m_connectTimeout;
    std::chrono::milliseconds m_receiveTimeout;
};

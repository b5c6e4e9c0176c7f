#include "net/http_client.h"

#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

HttpClient::HttpClient(std::chrono::milliseconds connectTimeout, std::chrono::milliseconds receiveTimeout,
                       QObject *parent)
    : QObject(parent), m_connectTimeout(connectTimeout), m_receiveTimeout(receiveTimeout)
{
}

QByteArray headerValue(const QString &value) { return value.isEmpty() ? QByteArray("") : value.toUtf8(); }

QNetworkRequest apiRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}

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
    request.setTransferTimeout(0);
    return watchConnect(m_manager.post(request, body));
}

QNetworkReply *HttpClient::postMultipart(const QString &path, QHttpMultiPart *form)
{
    QNetworkReply *reply = m_manager.post(requestFor(urlFor(path)), form);
    form->setParent(reply);
    return watchConnect(reply);
}

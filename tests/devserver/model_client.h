/*
 * Blocking HTTP helpers for tests of devserver::DevService. ModelClient starts the service
 * listening, builds each request with the app's headers, sends it and waits for the reply, and
 * decodes the body into an Answer. The service's SMS hook stores each code in sentCodes. signIn
 * reads that code to log in and keeps the returned token, which ai() and business() then attach,
 * with a "Bearer " prefix only on the AI origin. SignedInModel bundles a service with a client
 * that is already signed in. streamLines splits a streamed body into one JSON value per non-empty
 * line.
 */
#pragma once

#include "devserver/dev_service.h"
#include "devserver/model_call.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

// Compares two JSON values and shows both when they differ.
#define QCOMPARE_JSON(actual, expected)                                                                        \
    do {                                                                                                       \
        const devserver::Json a_ = (actual), e_ = (expected);                                                  \
        QVERIFY2(a_ == e_, (a_.dump() + " != " + e_.dump()).c_str());                                          \
    } while (false)

// A plain HTTP client for the model tests: one request at a time against the local
// service on loopback, waiting for the reply's finished signal.
class ModelClient
{
public:
    struct Answer {
        int status = 0;
        QByteArray body;
        devserver::Json json; // the decoded body; null when it is not JSON
        // Gives -1 when the envelope has no "code" member.
        qint64 code() const { return json.value("code", qint64(-1)); }
        QString msg() const { return QString::fromStdString(json.value("msg", std::string())); }
        const devserver::Json &data() const { return json["data"]; }
    };

    explicit ModelClient(devserver::DevService &service) : service(service)
    {
        service.listen();
        // The hook captures this. A later code sent to the same phone replaces the earlier one.
        service.businessModel.onSmsSent = [this](const QString &phone, const QString &code) { sentCodes[phone] = code; };
    }

    QString aiUrl(const QString &path) const { return service.ai.origin() + path; }
    QString businessUrl(const QString &path) const { return service.business.origin() + path; }

    // A request as the app sends it: the authorization and every device header, empty ones as "".
    static QNetworkRequest request(const QString &url, const QByteArray &authorization)
    {
        QNetworkRequest request{QUrl(url)};
        // A null authorization is still sent, as an empty header.
        request.setRawHeader("authorization", authorization.isNull() ? QByteArray("") : authorization);
        for (const QByteArray &name : devserver::kDeviceHeaders)
            request.setRawHeader(name, name == "version" ? QByteArray("1.0.0") : QByteArray(""));
        return request;
    }

    Answer send(const QByteArray &method, const QString &url, const QByteArray &authorization,
                const std::optional<devserver::Json> &body = std::nullopt, QHttpMultiPart *form = nullptr)
    {
        QNetworkRequest request = ModelClient::request(url, authorization);
        QNetworkReply *reply = nullptr;
        if (form) {
            reply = m_nam.post(request, form);
            // Parenting the form to the reply keeps it alive for the upload and frees it along
            // with the reply.
            form->setParent(reply);
        } else {
            QByteArray bytes;
            if (body) {
                // The JSON content type is set only when there is a body. Without one, the custom
                // method goes out with an empty payload.
                request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
                bytes = QByteArray::fromStdString(body->dump());
            }
            reply = m_nam.sendCustomRequest(request, method, bytes);
        }
        QSignalSpy done(reply, &QNetworkReply::finished);
        // The spy exists before the check, so a finish in between is not missed. The wait is
        // capped at ten seconds; after that, whatever arrived is read as it stands.
        if (!reply->isFinished())
            done.wait(10'000);
        Answer a;
        a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        a.body = reply->readAll();
        // Parsing without exceptions gives a "discarded" value on bad input. That is turned into
        // null so callers can test the JSON directly.
        a.json = devserver::Json::parse(a.body.constBegin(), a.body.constEnd(), nullptr, false);
        if (a.json.is_discarded())
            a.json = nullptr;
        reply->deleteLater();
        return a;
    }

    Answer ai(const QByteArray &method, const QString &path, const std::optional<devserver::Json> &body = std::nullopt)
    {
        // Before signIn the token is empty, so AI calls send just "Bearer ".
        return send(method, aiUrl(path), "Bearer " + token.toUtf8(), body);
    }
    Answer business(const QByteArray &method, const QString &path, const std::optional<devserver::Json> &body = std::nullopt)
    {
        // The business origin takes the bare token, with no scheme prefix.
        return send(method, businessUrl(path), token.toUtf8(), body);
    }

    // A multipart POST with one file part named "file" and the given text parts.
    Answer upload(const QString &url, const QByteArray &authorization, const QString &fileName, const QByteArray &bytes,
                  const QList<QPair<QByteArray, QByteArray>> &texts = {})
    {
        auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (const auto &t : texts) {
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"" + t.first + "\"");
            part.setBody(t.second);
            form->append(part);
        }
        QHttpPart file;
        file.setHeader(QNetworkRequest::ContentDispositionHeader,
                       "form-data; name=\"file\"; filename=\"" + fileName.toUtf8() + "\"");
        file.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/octet-stream"));
        file.setBody(bytes);
        // Text parts go first and the file part last.
        form->append(file);
        return send("POST", url, authorization, std::nullopt, form);
    }

    // Signs in with the code the service "sent"; the token becomes `token`.
    bool signIn(const QString &phone = QString::fromLatin1(devserver::ModelData::kSamplePhone))
    {
        const devserver::Json sms = {{"phone", phone.toStdString()}, {"type", "2"}, {"region", "1"}, {"regionCode", "86"},
                                     {"encryptionStatus", "0"}};
        // Causes the service to call onSmsSent, which fills sentCodes for this phone.
        if (business("POST", "/api/app/sms/sendSms", sms).code() != 200)
            return false;
        const Answer a = business("POST", "/api/app/account/login/byCode",
                                  devserver::Json{{"phone", phone.toStdString()}, {"verifyCode", sentCodes[phone].toStdString()}});
        if (a.code() != 200)
            return false;
        token = QString::fromStdString(a.data()["token"].get<std::string>());
        return true;
    }

    devserver::DevService &service;
    QString token;
    std::map<QString, QString> sentCodes;

private:
    QNetworkAccessManager m_nam;
};

// A started service with the sample user signed in; replies paced by `tokenPause`.
struct SignedInModel {
    // tokenPause is set before signIn, so it already applies to the service's first reply.
    explicit SignedInModel(devserver::ms tokenPause = devserver::ms{0})
    {
        service.aiModel.tokenPause = tokenPause;
        signedIn = client.signIn();
    }
    devserver::DevService service;
    // Declared after service, so service is constructed first; the client's constructor calls
    // service.listen().
    ModelClient client{service};
    bool signedIn = false;
};

// The envelopes of a streamed body, one a line.
inline std::vector<devserver::Json> streamLines(const QByteArray &body)
{
    std::vector<devserver::Json> out;
    for (const QByteArray &line : body.split('\n')) {
        // Blank lines are skipped. A line that isn't JSON is kept as a discarded value, not
        // dropped.
        if (!line.trimmed().isEmpty())
            out.push_back(devserver::Json::parse(line.constBegin(), line.constEnd(), nullptr, false));
    }
    return out;
}

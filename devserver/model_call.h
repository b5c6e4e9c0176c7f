#pragma once

#include "devserver/dev_reply.h"

#include <QString>

#include <QList>
#include <QStringList>

#include <functional>
#include <vector>

namespace devserver {
class DevServer;
class ModelData;

// A request the model refuses; becomes the envelope {code, msg} (HTTP 200, as the real
// servers answer application errors).
struct Rejected {
    qint64 code;
    QString msg;
};

inline constexpr qint64 kBadRequest = 400;
inline constexpr qint64 kTokenInvalid = 4001;
inline constexpr qint64 kNotFound = 404;

// The device headers every client request carries (an empty value counts as sent).
inline const QList<QByteArray> kDeviceHeaders = {"deviceid", "phonemodel", "phonesystemversion", "channel",
                                                 "systemtype", "version",  "platform",           "appName"};

// How a server expects the token in "authorization".
enum class AuthForm {
    None,   // open endpoint
    Bearer, // AI side: "Bearer <token>"
    Bare,   // business side: the token alone
};

// The keys of one JSON object, read as the real server reads them: each reader checks
// presence and JSON type and throws `Rejected` naming the key ("where" prefixes nested
// keys, as in "strategy.max_length").
class Fields
{
public:
    explicit Fields(const Json &object, QString where = {}) : m_object(object), m_where(std::move(where)) {}

    bool has(const char *key) const;
    // "Text" is a JSON string; "IdText" a JSON string of decimal digits.
    QString text(const char *key) const;
    QString optText(const char *key, const QString &fallback = {}) const;
    // A text that is not blank once trimmed; `blankMsg` is the refusal otherwise.
    QString filledText(const char *key, const QString &blankMsg) const;
    qint64 idText(const char *key) const;
    qint64 integer(const char *key) const;
    std::optional<qint64> optInteger(const char *key) const;
    bool boolean(const char *key) const;
    // A JSON array (its elements checked by the caller); throws when absent or another type.
    const Json &list(const char *key) const;
    const Json *optList(const char *key) const;
    // A JSON object, as Fields of its own.
    Fields object(const char *key) const;
    // Texts of a list key; throws on any element that is not text.
    QStringList texts(const char *key) const;
    // Integers of a list key; throws on any element that is not an integer.
    std::vector<qint64> integers(const char *key) const;

private:
    const Json &member(const char *key) const;
    QString name(const char *key) const;

    const Json &m_object;
    QString m_where;
};

// One request as a model handler reads it. Every reader checks what the real server
// checks and throws `Rejected` with a message naming the key, so a client fault shows
// up as a refused request.
class Call
{
public:
    Call(const DevRequest &request, ModelData &data, AuthForm auth);

    const DevRequest &request() const { return m_request; }
    // The signed-in user; 0 for an open endpoint.
    qint64 userId() const { return m_userId; }
    // "http://<host>" as the client reached this server, for addresses in replies.
    QString origin() const;
    // The address of a served path (percent-encoded).
    QString url(const QString &path) const;

    // The JSON body of a POST; an empty object for other requests.
    Fields body() const { return Fields(m_body); }
    const Json &bodyJson() const { return m_body; }

    // Query values travel as text; these check their form.
    QString query(const char *key) const;
    qint64 queryInt(const char *key) const;
    std::optional<qint64> optQueryInt(const char *key) const;

    // The one file part named "file" of a multipart body.
    const FormPart &filePart() const;
    QString formText(const char *key) const;

private:
    void readBody();

    const DevRequest &m_request;
    qint64 m_userId = 0;
    Json m_body = Json::object();
};

using ModelHandler = std::function<Json(Call &)>;
using StreamHandler = std::function<Reply(Call &)>;

// Installs one endpoint of a model: `method` answers with {200, "success", data}; the
// other common method answers 405; a Rejected becomes its envelope.
void endpoint(DevServer &server, ModelData &data, const QByteArray &method, const QString &path, AuthForm auth,
              ModelHandler handler);
// As `endpoint`, for handlers that build their whole Reply (streams, files, pages).
void rawEndpoint(DevServer &server, ModelData &data, const QByteArray &method, const QString &path, AuthForm auth,
                 StreamHandler handler);

// Serves the files of `data` under "/media/<id>/<name>" (open, like a CDN).
void installFiles(DevServer &server, ModelData &data);

// A page object {current, pages, total, size, records} of `records` cut at `page` (1-based).
Json pageOf(const Json &records, qint64 page, qint64 size);

// One line of a streamed reply: the envelope {200, "success", data} and "\n".
QByteArray replyLine(const Json &data);

// The envelope of a success.
Reply ok(const Json &data);
Reply refused(const Rejected &r);

inline std::string u8(const QString &s) { return s.toStdString(); }
inline QString qs(const std::string &s) { return QString::fromStdString(s); }
} // namespace devserver

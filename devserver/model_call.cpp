/*
 * Turns a raw DevRequest into checked reads for model handlers and installs those handlers on a
 * DevServer. The Call constructor requires every device header, resolves the token to a user
 * through ModelData, and parses a POST's JSON body, throwing Rejected on any fault. Fields then
 * reads typed keys from that body. rawEndpoint runs a fresh Call per request and turns any
 * Rejected into its envelope. It also routes the other common method to a 405. pageOf and
 * installFiles cover paging and served files.
 */
#include "devserver/model_call.h"

#include "devserver/dev_server.h"
#include "devserver/model_data.h"

#include <QRegularExpression>
#include <QUrl>

namespace devserver {
namespace {
// The integer test comes before the number test, so 3 is named "integer" while 3.5 is named
// "number".
const char *typeName(const Json &j)
{
    if (j.is_string())
        return "text";
    if (j.is_number_integer())
        return "integer";
    if (j.is_number())
        return "number";
    if (j.is_boolean())
        return "bool";
    if (j.is_array())
        return "list";
    if (j.is_object())
        return "object";
    return "null";
}

// Every refusal raised through here carries code 400.
[[noreturn]] void reject(const QString &msg) { throw Rejected{kBadRequest, msg}; }

bool isDigits(const QString &s)
{
    // Allows an optional minus sign and 1 to 18 digits, so toLongLong cannot overflow qint64. A
    // 19-digit text is refused; the pattern is compiled once.
    static const QRegularExpression re(QStringLiteral("^-?\\d{1,18}$"));
    return re.match(s).hasMatch();
}

// Bearer needs the exact, case-sensitive prefix "Bearer ", or the token is empty. Bare takes the
// whole value, and a missing header also gives an empty token.
QString tokenOf(const DevRequest &r, AuthForm auth)
{
    const QString value = QString::fromUtf8(r.header("authorization").value_or(QByteArray()));
    if (auth == AuthForm::Bearer) {
        static const QString prefix = QStringLiteral("Bearer ");
        return value.startsWith(prefix) ? value.mid(prefix.size()) : QString();
    }
    return value;
}

// Any method other than GET maps to GET: POST gives GET, and so does PUT.
QByteArray otherMethod(const QByteArray &method) { return method == "GET" ? "POST" : "GET"; }

Reply methodNotAllowed(const QByteArray &method)
{
    // Unlike a Rejected envelope, this one also sets the HTTP status itself to 405.
    Reply r = Reply::envelope(405, QStringLiteral("不支持的请求方法：%1").arg(QString::fromLatin1(method)));
    r.status = 405;
    return r;
}
} // namespace

Call::Call(const DevRequest &request, ModelData &data, AuthForm auth) : m_request(request)
{
    // Only presence is checked, so a header sent with an empty value passes.
    for (const QByteArray &name : kDeviceHeaders) {
        if (!request.header(name))
            reject(QStringLiteral("缺少请求头 %1").arg(QLatin1String(name)));
    }
    if (auth != AuthForm::None) {
        // An unknown token resolves to user 0, which is refused with code 4001.
        m_userId = data.userForToken(tokenOf(request, auth));
        if (m_userId == 0)
            throw Rejected{kTokenInvalid, QStringLiteral("登录已失效，请重新登录")};
    }
    // The body is read last, so header and token faults are reported before body faults.
    readBody();
}

void Call::readBody()
{
    // GET requests and multipart POSTs keep the default empty JSON object as their body.
    if (m_request.method != "POST" || !m_request.parts.empty())
        return;
    // Lower-casing lets "Application/JSON; charset=utf-8" pass the prefix test.
    const QByteArray type = m_request.header("Content-Type").value_or(QByteArray()).toLower();
    if (!type.startsWith("application/json"))
        reject(QStringLiteral("请求体必须是 JSON"));
    auto j = m_request.json();
    if (!j || !j->is_object())
        reject(QStringLiteral("请求体必须是 JSON 对象"));
    m_body = std::move(*j);
}

QString Call::origin() const
{
    const QByteArray host = m_request.header("Host").value_or(QByteArray("127.0.0.1"));
    return QStringLiteral("http://") + QString::fromLatin1(host);
}

QString Call::url(const QString &path) const
{
    // Every character except "/" is percent-encoded, so "/media/7/a b.png" becomes
    // ".../media/7/a%20b.png".
    return origin() + QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
}

bool Fields::has(const char *key) const
{
    // A key holding JSON null counts as absent, so optional readers fall back for null as well.
    return m_object.is_object() && m_object.contains(key) && !m_object[key].is_null();
}

QString Fields::name(const char *key) const
{
    // With `where` "strategy" and key "max_length", refusals name "strategy.max_length".
    return m_where.isEmpty() ? QLatin1String(key) : m_where + QLatin1Char('.') + QLatin1String(key);
}

const Json &Fields::member(const char *key) const
{
    if (!has(key))
        reject(QStringLiteral("缺少参数 %1").arg(name(key)));
    return m_object[key];
}

namespace {
[[noreturn]] void wrongType(const QString &key, const char *wanted, const Json &got)
{
    reject(QStringLiteral("参数 %1 应为%2，收到 %3").arg(key, QString::fromUtf8(wanted), QLatin1String(typeName(got))));
}
} // namespace

QString Fields::text(const char *key) const
{
    const Json &j = member(key);
    if (!j.is_string())
        wrongType(name(key), "文本", j);
    return qs(j.get<std::string>());
}

// The fallback applies only when the key is absent or null; a present value of the wrong type
// still throws.
QString Fields::optText(const char *key, const QString &fallback) const { return has(key) ? text(key) : fallback; }

QString Fields::filledText(const char *key, const QString &blankMsg) const
{
    // The trimmed text is what is returned, so "  hi " gives "hi".
    const QString t = text(key).trimmed();
    if (t.isEmpty())
        reject(blankMsg);
    return t;
}

qint64 Fields::idText(const char *key) const
{
    const QString t = text(key);
    if (!isDigits(t))
        reject(QStringLiteral("参数 %1 应为数字文本").arg(name(key)));
    // "12345" gives 12345, while "12a" or "" is refused.
    return t.toLongLong();
}

qint64 Fields::integer(const char *key) const
{
    const Json &j = member(key);
    if (!j.is_number_integer())
        wrongType(name(key), "整数", j);
    return j.get<qint64>();
}

std::optional<qint64> Fields::optInteger(const char *key) const
{
    if (!has(key))
        return std::nullopt;
    return integer(key);
}

bool Fields::boolean(const char *key) const
{
    const Json &j = member(key);
    if (!j.is_boolean())
        wrongType(name(key), "布尔值", j);
    return j.get<bool>();
}

const Json &Fields::list(const char *key) const
{
    const Json &j = member(key);
    if (!j.is_array())
        wrongType(name(key), "列表", j);
    return j;
}

// The pointer refers into the read JSON and is valid only while that JSON lives.
const Json *Fields::optList(const char *key) const { return has(key) ? &list(key) : nullptr; }

Fields Fields::object(const char *key) const
{
    const Json &j = member(key);
    if (!j.is_object())
        wrongType(name(key), "对象", j);
    // The nested Fields holds a reference into the same JSON, so it must not outlive it.
    return Fields(j, name(key));
}

QStringList Fields::texts(const char *key) const
{
    QStringList out;
    for (const Json &e : list(key)) {
        if (!e.is_string())
            wrongType(name(key) + QStringLiteral("[]"), "文本", e);
        out << qs(e.get<std::string>());
    }
    return out;
}

std::vector<qint64> Fields::integers(const char *key) const
{
    std::vector<qint64> out;
    for (const Json &e : list(key)) {
        if (!e.is_number_integer())
            wrongType(name(key) + QStringLiteral("[]"), "整数", e);
        out.push_back(e.get<qint64>());
    }
    return out;
}

QString Call::query(const char *key) const
{
    // When a key repeats in the query, the first value is used.
    const QStringList values = m_request.queryValues(QLatin1String(key));
    if (values.isEmpty())
        reject(QStringLiteral("缺少参数 %1").arg(QLatin1String(key)));
    return values.first();
}

qint64 Call::queryInt(const char *key) const
{
    const QString t = query(key);
    if (!isDigits(t))
        reject(QStringLiteral("参数 %1 应为整数").arg(QLatin1String(key)));
    return t.toLongLong();
}

std::optional<qint64> Call::optQueryInt(const char *key) const
{
    if (m_request.queryValues(QLatin1String(key)).isEmpty())
        return std::nullopt;
    return queryInt(key);
}

const FormPart &Call::filePart() const
{
    // Returns the first part named "file" that has a file name; a text part with that name is
    // ignored.
    for (const FormPart &p : m_request.parts) {
        if (p.name == "file" && !p.fileName.isEmpty())
            return p;
    }
    reject(QStringLiteral("缺少文件 file"));
}

QString Call::formText(const char *key) const
{
    for (const FormPart &p : m_request.parts) {
        // Only parts without a file name count as text fields; the first match wins.
        if (p.name == key && p.fileName.isEmpty())
            return QString::fromUtf8(p.data);
    }
    reject(QStringLiteral("缺少参数 %1").arg(QLatin1String(key)));
}

QByteArray replyLine(const Json &data)
{
    // The dump is compact, so the reply stays on one line and "\n" can delimit it; invalid UTF-8
    // is replaced instead of throwing.
    const std::string s = streamLine(200, QStringLiteral("success"), data).dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(s.data(), qsizetype(s.size())) + '\n';
}

Reply ok(const Json &data) { return Reply::envelope(200, QStringLiteral("success"), data); }

Reply refused(const Rejected &r) { return Reply::envelope(r.code, r.msg); }

void rawEndpoint(DevServer &server, ModelData &data, const QByteArray &method, const QString &path, AuthForm auth,
                 StreamHandler handler)
{
    // `data` is captured by reference and must outlive the server's routes. Rejected from the
    // constructor or the handler becomes a refusal, while other exceptions propagate.
    server.route(method, path, [&data, auth, handler = std::move(handler)](const DevRequest &request) {
        try {
            Call call(request, data, auth);
            return handler(call);
        } catch (const Rejected &r) {
            return refused(r);
        }
    });
    const QByteArray other = otherMethod(method);
    // The opposite method answers 405 without any header or token check.
    server.route(other, path, [other](const DevRequest &) { return methodNotAllowed(other); });
}

void endpoint(DevServer &server, ModelData &data, const QByteArray &method, const QString &path, AuthForm auth,
              ModelHandler handler)
{
    rawEndpoint(server, data, method, path, auth, [handler = std::move(handler)](Call &call) { return ok(handler(call)); });
}

void installFiles(DevServer &server, ModelData &data)
{
    // The wildcard route looks up the full request path, e.g. "/media/10001/a.png".
    server.route("GET", QStringLiteral("/media/*/*"), [&data](const DevRequest &r) {
        const FileRecord *f = data.file(r.path);
        // An unknown path gets a plain-text 404 rather than an envelope.
        if (!f)
            return Reply::raw(404, "text/plain", "not found");
        return Reply::raw(200, f->contentType, f->bytes);
    });
}

Json pageOf(const Json &records, qint64 page, qint64 size)
{
    if (page < 1 || size < 1)
        throw Rejected{kBadRequest, QStringLiteral("page 与 size 须为正整数")};
    const qint64 total = qint64(records.size());
    // Ceiling division: 7 records at size 3 give 3 pages, page 3 holds only index 6, and any later
    // page has empty records.
    const qint64 pages = (total + size - 1) / size;
    Json cut = Json::array();
    for (qint64 i = (page - 1) * size; i < total && i < page * size; ++i)
        cut.push_back(records[size_t(i)]);
    return {{"current", page}, {"pages", pages}, {"total", total}, {"size", size}, {"records", std::move(cut)}};
}
} // namespace devserver

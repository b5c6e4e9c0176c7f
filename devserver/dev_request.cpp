/*
 * Parses the parts of a recorded request and answers lookups on it. parseQuery splits raw query
 * text into decoded key/value pairs, keeping their order, and parseMultipart cuts a
 * multipart/form-data body at its boundary into parts with name, file name, content type and data.
 * DevRequest's lookups scan those lists linearly, and the first match wins. Header names compare
 * case-insensitively, while query keys must match exactly.
 */
#include "devserver/dev_request.h"

#include <QRegularExpression>

namespace devserver {
namespace {
QString decodeComponent(QByteArray raw)
{
    // Plus signs become blanks before percent-decoding, so an encoded "%2B" still yields a literal
    // plus: "a+b%2B" decodes to "a b+".
    raw.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(raw));
}

// A parameter of a header value such as `name="file"`.
QByteArray headerParam(const QByteArray &value, const QByteArray &param)
{
    // The parameter must open the value or follow a ';', so asking for "name" does not hit
    // "filename=". Group 1 takes a quoted value and group 2 a bare token up to ';' or whitespace.
    const QRegularExpression re(QStringLiteral(R"re((?:^|;)\s*%1=(?:"([^"]*)"|([^;\s]*)))re").arg(QString::fromLatin1(param)),
                                QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(QString::fromUtf8(value));
    if (!m.hasMatch())
        return {};
    // An empty quoted value falls through to group 2, which is empty as well, so the result is
    // empty either way.
    return (m.capturedLength(1) ? m.captured(1) : m.captured(2)).toUtf8();
}
} // namespace

std::optional<QByteArray> DevRequest::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        // Only the first header of a repeated name is returned; later ones are never seen here.
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return std::nullopt;
}

QString DevRequest::queryValue(const QString &key) const
{
    const QStringList values = queryValues(key);
    // An absent key and a key with an empty value both give an empty string.
    return values.isEmpty() ? QString() : values.first();
}

QStringList DevRequest::queryValues(const QString &key) const
{
    QStringList out;
    for (const auto &q : query) {
        if (q.first == key)
            out << q.second;
    }
    return out;
}

std::optional<Json> DevRequest::json() const
{
    // With exceptions off, malformed or empty input gives a discarded value instead of throwing.
    Json j = Json::parse(body.constBegin(), body.constEnd(), nullptr, false);
    if (j.is_discarded())
        return std::nullopt;
    return j;
}

QList<QPair<QString, QString>> parseQuery(const QByteArray &rawQuery)
{
    QList<QPair<QString, QString>> out;
    if (rawQuery.isEmpty())
        return out;
    // Only the first '=' splits a pair, so "a=b=c" gives ("a", "b=c"). A key without '=' gets an
    // empty value, and an empty piece from "&&" gives an empty pair.
    for (const QByteArray &pair : rawQuery.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        if (eq < 0)
            out.append({decodeComponent(pair), QString()});
        else
            out.append({decodeComponent(pair.left(eq)), decodeComponent(pair.mid(eq + 1))});
    }
    return out;
}

std::vector<FormPart> parseMultipart(const QByteArray &contentType, const QByteArray &body)
{
    std::vector<FormPart> parts;
    // The type is compared after trimming and lowercasing, so parameters after it are allowed.
    if (!contentType.trimmed().toLower().startsWith("multipart/form-data"))
        return parts;
    const QByteArray boundary = headerParam(contentType, "boundary");
    if (boundary.isEmpty())
        return parts;
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        // A "--" right after the delimiter is the closing delimiter and ends the parts.
        if (body.mid(pos, 2) == "--")
            break;
        // The line end after the delimiter is skipped without being checked.
        pos += 2; // CRLF after the delimiter
        const qsizetype headEnd = body.indexOf("\r\n\r\n", pos);
        // The CRLF before the next delimiter belongs to that delimiter, so it is not part of this
        // part's data.
        const qsizetype next = body.indexOf("\r\n" + delimiter, pos);
        // A part with no blank line before the next delimiter stops parsing, and the parts found
        // so far are kept.
        if (headEnd < 0 || next < 0 || headEnd > next)
            break;
        FormPart part;
        // The lines are split on '\n', and trimming drops each line's trailing '\r'.
        for (const QByteArray &line : body.mid(pos, headEnd - pos).split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray key = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (key == "content-disposition") {
                part.name = headerParam(value, "name");
                part.fileName = QString::fromUtf8(headerParam(value, "filename"));
            } else if (key == "content-type") {
                part.contentType = value;
            }
        }
        // Data starts 4 bytes past headEnd. With headEnd 10 and next 20, it is the 6 bytes from 14
        // to 19.
        part.data = body.mid(headEnd + 4, next - headEnd - 4);
        parts.push_back(std::move(part));
        // This lands on the "--" of the next delimiter, which the loop then skips. The loop only
        // ends through a break.
        pos = next + 2;
    }
    return parts;
}
} // namespace devserver

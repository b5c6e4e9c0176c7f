/*
 * Turns one message object into a compact JSON line ending in a newline, and one line back into an
 * object.
 */
#include "webview/web_view_protocol.h"

#include <QJsonDocument>

namespace WebViewProtocol {

QByteArray encode(const QJsonObject &message)
{
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<QJsonObject> decode(const QByteArray &line)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    // Valid JSON that is not an object, such as an array, is refused as well.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

} // namespace WebViewProtocol

/*
 * Splits an address into scheme, authority and decoded query pairs using QUrl in strict mode,
 * throwing std::invalid_argument carrying QUrl's error text when the address does not parse;
 * toString formats the parts for the log lines.
 */
#include "chat/messages/uri_parser.h"

#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <stdexcept>

QString UriParser::toString() const
{
    QStringList pairs;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        pairs << it.key() + QStringLiteral(": ") + it.value();
    return QStringLiteral("Scheme: ") + scheme + QStringLiteral(", Authority: ") + authority
        + QStringLiteral(", Parameters: {") + pairs.join(QStringLiteral(", ")) + QLatin1Char('}');
}

UriParser parseCustomUri(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        throw std::invalid_argument("not a URI: " + url.errorString().toStdString());
    UriParser parsed;
    parsed.scheme = url.scheme();
    parsed.authority = url.authority();
    const QUrlQuery query(url);
    // QMap::insert overwrites, so a repeated query key keeps its last value, and toString lists
    // the keys in sorted order.
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded))
        parsed.parameters.insert(key, value);
    return parsed;
}

/*
 * Backs JsonConvert: its single global instance, the text form of a value, lenient parsing of
 * doubles and date-times from trimmed text, and printing conversion errors.
 */
#include "net/json_convert.h"

#include "base/my_log.h"

JsonConvert jsonConvert;

// A value with no text form gives an empty text.
QString JsonConvert::textOf(const Json &value) { return StrictJson::convertText(value).value_or(QString()); }

std::optional<double> JsonConvert::toDouble(const QString &text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

std::optional<QDateTime> JsonConvert::toDateTime(const QString &text)
{
    // ISO form with milliseconds first, then space-separated date and time; text matching neither
    // gives none.
    QDateTime d = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!d.isValid())
        d = QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return d.isValid() ? std::optional<QDateTime>(d) : std::nullopt;
}

void JsonConvert::printError(const QString &typeName, const QString &error)
{
    MyLog::consolePrint(QStringLiteral("asT<%1> %2").arg(typeName, error));
}

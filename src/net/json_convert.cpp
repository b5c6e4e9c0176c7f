#include "net/json_convert.h"

#include "base/my_log.h"

#include <cmath>

JsonConvert jsonConvert;

QString JsonConvert::textOf(const Json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get_ref<const std::string &>());
    return QString::fromUtf8(StrictJson::dump(value));
}

std::optional<qint64> JsonConvert::toInteger(const QString &text)
{
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (ok)
        return n;
    const double d = text.toDouble(&ok);
    if (ok && std::isfinite(d) && std::abs(d) < 9.2e18)
        return qint64(std::trunc(d));
    return std::nullopt;
}

std::optional<double> JsonConvert::toDouble(const QString &text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

std::optional<QDateTime> JsonConvert::toDateTime(const QString &text)
{
    QDateTime d = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!d.isValid())
        d = QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return d.isValid() ? std::optional<QDateTime>(d) : std::nullopt;
}

void JsonConvert::printError(const QString &typeName, const QString &error)
{
    MyLog::consolePrint(QStringLiteral("asT<%1> %2").arg(typeName, error));
}

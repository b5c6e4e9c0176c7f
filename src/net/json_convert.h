#pragma once

#include "base/strict_json.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <any>
#include <functional>
#include <optional>
#include <typeinfo>
#include <utility>

// Readers of classes by type name, for JsonConvert. Nothing is registered in this app.
using JsonConvertClassCollection = QHash<QString, std::function<std::any(const Json &)>>;

// The loose value conversion of the generated feedback readers: each field takes what
// convert() gives, or keeps its default on none.
class JsonConvert
{
public:
    JsonConvertClassCollection classes;

    // null gives none; a value of the wanted JSON type is taken as it is; otherwise the
    // value's text form is converted by the type's rules (see _asT).
    template <class T>
    std::optional<T> convert(const Json &value) const
    {
        if (value.is_null())
            return std::nullopt;
        if (auto same = sameType<T>(value))
            return same;
        return _asT<T>(value);
    }

    // "String", "int", "double", "DateTime", "bool" and "Map" by their rules; a registered
    // class by its reader; any other type prints its unimplemented error and gives none.
    template <class T>
    std::optional<T> _asT(const Json &value) const
    {
        const QString text = textOf(value);
        QString error;
        if constexpr (std::is_same_v<T, QString>) {
            return text;
        } else if constexpr (std::is_same_v<T, bool>) {
            return text == QLatin1String("0") || text == QLatin1String("1") ? text == QLatin1String("1")
                                                                              : text == QLatin1String("true");
        } else if constexpr (std::is_integral_v<T>) {
            return fitted<T>(StrictJson::convertInt(value));
        } else if constexpr (std::is_same_v<T, double>) {
            if (auto d = toDouble(text))
                return d;
            error = QStringLiteral("FormatException: invalid double ") + text;
        } else if constexpr (std::is_same_v<T, QDateTime>) {
            if (auto d = toDateTime(text))
                return d;
            error = QStringLiteral("FormatException: invalid date format ") + text;
        } else if constexpr (std::is_same_v<T, Json>) {
            return value;
        } else {
            const QString name = QString::fromLatin1(typeid(T).name());
            if (auto reader = classes.constFind(name); reader != classes.constEnd() && value.is_object()) {
                try {
                    return std::any_cast<T>((*reader)(value));
                } catch (const std::exception &e) {
                    error = QString::fromUtf8(e.what());
                }
            } else {
                error = name + QStringLiteral(" unimplemented,you can try running the app again");
            }
            printError(name, error);
            return std::nullopt;
        }
        printError(typeName<T>(), error);
        return std::nullopt;
    }

private:
    template <class T>
    static std::optional<T> sameType(const Json &value)
    {
        if constexpr (std::is_same_v<T, QString>) {
            if (value.is_string())
                return QString::fromStdString(value.get_ref<const std::string &>());
        } else if constexpr (std::is_same_v<T, bool>) {
            if (value.is_boolean())
                return value.get<bool>();
        } else if constexpr (std::is_integral_v<T>) {
            if (value.is_number_integer())
                return fitted<T>(StrictJson::convertInt(value));
        } else if constexpr (std::is_same_v<T, double>) {
            if (value.is_number_float())
                return value.get<double>();
        } else if constexpr (std::is_same_v<T, Json>) {
            if (value.is_object())
                return value;
        }
        return std::nullopt;
    }

    // An integer the type cannot hold gives none rather than a wrapped value.
    template <class T>
    static std::optional<T> fitted(std::optional<qint64> n)
    {
        if (!n || !std::in_range<T>(*n))
            return std::nullopt;
        return T(*n);
    }

    template <class T>
    static QString typeName()
    {
        if constexpr (std::is_same_v<T, double>)
            return QStringLiteral("double");
        else
            return QStringLiteral("DateTime");
    }

    static QString textOf(const Json &value);
    static std::optional<double> toDouble(const QString &text);
    static std::optional<QDateTime> toDateTime(const QString &text);
    static void printError(const QString &typeName, const QString &error);
};

extern JsonConvert jsonConvert;

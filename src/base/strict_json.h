#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <vector>

using Json = nlohmann::ordered_json;

namespace StrictJson {
// Deeper documents are refused before parsing, so hostile input cannot exhaust the stack.
inline constexpr int kMaxDepth = 128;

// Any JSON value, or nullopt for text that is not JSON (or nests too deep).
std::optional<Json> parse(const QByteArray &bytes);
// A JSON object, or nullopt.
std::optional<Json> parseObject(const QByteArray &bytes);

inline QString str(const std::string &s) { return QString::fromStdString(s); }
inline std::string utf8(const QString &s) { return s.toStdString(); }
// Compact JSON text.
QByteArray dump(const Json &j);
// A JSON integer that fits in 64 bits (1.0 is not one).
bool integerValue(const Json &v, qint64 &out);

// A JSON string as text; nullopt for any other value. Element reader of text lists.
std::optional<QString> readText(const Json &j);

// Lenient conversions of one value, for records whose keys the server types loosely:
// a value of the wanted type as it is, otherwise its text form converted; nullopt when
// the value is null or cannot be converted.
std::optional<QString> convertText(const Json &j);
// An integer; a text such as "12.9" is truncated toward zero; nullopt outside 64 bits.
std::optional<qint64> convertInt(const Json &j);

// Writer helpers: values as JSON, none as null.
inline Json value(const QString &s) { return utf8(s); }
inline Json value(qint64 n) { return n; }
inline Json value(bool b) { return b; }
inline Json value(double d) { return d; }
inline Json value(const Json &j) { return j; }
template <class T>
Json value(const std::optional<T> &v)
{
    return v ? value(*v) : Json();
}
template <class T>
Json value(const std::shared_ptr<T> &v)
{
    return v ? v->toJson() : Json();
}
// A list: records by their own toJson, plain values as above.
template <class T>
Json value(const std::vector<T> &items)
{
    Json out = Json::array();
    for (const T &item : items) {
        if constexpr (requires { item.toJson(); })
            out.push_back(item.toJson());
        else
            out.push_back(value(item));
    }
    return out;
}
} // namespace StrictJson

// Reads the keys of one JSON object strictly: an absent key or a null leaves the target as
// it is; a value of another JSON type marks the whole record unreadable (ok() false).
// Integers and reals are told apart as written: 1 is an integer, 1.0 a real.
class JsonReader
{
public:
    explicit JsonReader(const Json &object) : m_object(object), m_ok(object.is_object()) {}

    bool ok() const { return m_ok; }
    void fail() { m_ok = false; }
    const Json &object() const { return m_object; }

    // Optional keys.
    JsonReader &opt(const char *key, qint64 &out);
    JsonReader &opt(const char *key, int &out);
    JsonReader &opt(const char *key, bool &out);
    JsonReader &opt(const char *key, QString &out);
    JsonReader &opt(const char *key, std::optional<qint64> &out);
    JsonReader &opt(const char *key, std::optional<int> &out);
    JsonReader &opt(const char *key, std::optional<QString> &out);
    JsonReader &opt(const char *key, std::optional<bool> &out);
    // A real only (1.0); an integer is a type error.
    JsonReader &optReal(const char *key, double &out);
    JsonReader &optReal(const char *key, std::optional<double> &out);
    // Any number, integer or real.
    JsonReader &optNumber(const char *key, double &out);
    // Any value kept as it is (absent or null leaves `out`).
    JsonReader &optRaw(const char *key, Json &out);

    // Required keys: absent or null is unreadable too.
    JsonReader &req(const char *key, qint64 &out);
    JsonReader &req(const char *key, int &out);
    JsonReader &req(const char *key, bool &out);
    JsonReader &req(const char *key, QString &out);
    JsonReader &reqReal(const char *key, double &out);

    // Lenient keys (StrictJson::convertText/convertInt): absent, null or not convertible
    // leaves `out`, and never spoils the record.
    JsonReader &loose(const char *key, QString &out);
    JsonReader &loose(const char *key, qint64 &out);

    // A nested object read by `read` (returns std::optional<T> or std::shared_ptr<T>).
    template <class T, class ReadFn>
    JsonReader &optObject(const char *key, T &out, ReadFn read)
    {
        const Json *v = present(key);
        if (!v)
            return *this;
        auto value = read(*v);
        if (!value)
            m_ok = false;
        else
            out = toElement<T>(std::move(value));
        return *this;
    }
    // A list whose every element is read by `read`; one unreadable element spoils it.
    // `read` returns std::optional<E> or std::shared_ptr<E> (null for unreadable); the
    // elements are E, std::optional<E> or std::shared_ptr<E>.
    template <class T, class ReadFn>
    JsonReader &optList(const char *key, std::vector<T> &out, ReadFn read)
    {
        const Json *v = present(key);
        if (!v)
            return *this;
        if (auto items = readList<T>(*v, read))
            out = std::move(*items);
        else
            m_ok = false;
        return *this;
    }
    // The same, leaving `out` none when the key is absent or null.
    template <class T, class ReadFn>
    JsonReader &optList(const char *key, std::optional<std::vector<T>> &out, ReadFn read)
    {
        const Json *v = present(key);
        if (!v)
            return *this;
        if (auto items = readList<T>(*v, read))
            out = std::move(*items);
        else
            m_ok = false;
        return *this;
    }

    // Reads a JSON array element by element; nullopt when it is no array or one element
    // is unreadable.
    template <class T, class ReadFn>
    static std::optional<std::vector<T>> readList(const Json &array, ReadFn read)
    {
        if (!array.is_array())
            return std::nullopt;
        std::vector<T> items;
        items.reserve(array.size());
        for (const Json &element : array) {
            auto item = read(element);
            if (!item)
                return std::nullopt;
            items.push_back(toElement<T>(std::move(item)));
        }
        return items;
    }

private:
    // The value under `key`, or nullptr when absent, null, or the reader already failed.
    const Json *present(const char *key) const;

    template <class T, class V>
    static T toElement(V &&v)
    {
        if constexpr (std::is_constructible_v<T, V &&>)
            return T(std::forward<V>(v));
        else if constexpr (requires { typename T::element_type; })
            return std::make_shared<typename T::element_type>(std::move(*v));
        else
            return std::move(*v);
    }

    const Json &m_object;
    bool m_ok;
};

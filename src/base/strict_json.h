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
    // Any number, integer or real.
    JsonReader &optNumber(const char *key, double &out);
    // Any value kept as it is (absent or null leaves `out`).
    JsonReader &optRaw(const char *key, Json &out);

    // Required keys: absent or null is unreadable too.
    JsonReader &req(const char *key, qint64 &out);
    JsonReader &req(const char *key, int &out);
    JsonReader &req(const char *key, bool &out);
    JsonReader &req(const char *key, QString &out);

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
            out = std::move(value);
        return *this;
    }
    // A list whose every element is read by `read`; one unreadable element spoils it.
    template <class T, class ReadFn>
    JsonReader &optList(const char *key, std::vector<T> &out, ReadFn read)
    {
        const Json *v = present(key);
        if (!v)
            return *this;
        if (!v->is_array()) {
            m_ok = false;
            return *this;
        }
        std::vector<T> items;
        items.reserve(v->size());
        for (const Json &element : *v) {
            auto item = read(element);
            if (!item) {
                m_ok = false;
                return *this;
            }
            items.push_back(toElement<T>(std::move(item)));
        }
        out = std::move(items);
        return *this;
    }

private:
    // The value under `key`, or nullptr when absent, null, or the reader already failed.
    const Json *present(const char *key) const;

    template <class T, class V>
    static T toElement(V &&v)
    {
        if constexpr (std::is_constructible_v<T, V &&>)
            return T(std::forward<V>(v));
        else
            return std::move(*v);
    }

    const Json &m_object;
    bool m_ok;
};

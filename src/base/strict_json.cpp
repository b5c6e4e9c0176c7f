/*
 * Parses JSON text into ordered nlohmann values, refusing too-deep nesting before parsing and
 * returning malformed text as nullopt rather than throwing, and reads object fields through
 * JsonReader. A JsonReader is used as a chain of calls that share one ok flag: once a typed read
 * meets the wrong type, present returns nullptr for every later key. The rest of the chain then
 * leaves its targets untouched, so the caller checks ok() once at the end. loose and optRaw never
 * change the flag.
 */
#include "base/strict_json.h"

#include <limits>

namespace {
// Counts open brackets outside string literals, so a "[" inside a string is ignored and a
// backslash keeps \" from ending one. It stops at the first level past kMaxDepth: 129 nested
// arrays fail, 128 pass. Syntax is left to the parser.
bool withinDepth(const QByteArray &bytes)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : bytes) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > StrictJson::kMaxDepth)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}


// nlohmann counts unsigned numbers as integers too, so they are tested first; read as int64, a
// value above its maximum such as 18446744073709551615 would wrap negative. Reals and other types
// give false and leave out unchanged.
bool intValue(const Json &v, qint64 &out)
{
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<qint64>::max()))
            return false;
        out = qint64(u);
        return true;
    }
    if (v.is_number_integer()) {
        out = v.get<std::int64_t>();
        return true;
    }
    return false;
}
} // namespace

namespace StrictJson {
std::optional<Json> parse(const QByteArray &bytes)
{
    if (!withinDepth(bytes))
        return std::nullopt;
    Json j = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded())
        return std::nullopt;
    return j;
}

std::optional<Json> parseObject(const QByteArray &bytes)
{
    auto j = parse(bytes);
    if (!j || !j->is_object())
        return std::nullopt;
    return j;
}

QByteArray dump(const Json &j)
{
    // Indent -1 gives compact output; ensure_ascii false keeps UTF-8, and the replace handler puts
    // U+FFFD in place of invalid UTF-8 instead of throwing.
    const std::string s = j.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(s.data(), qsizetype(s.size()));
}

bool integerValue(const Json &v, qint64 &out) { return intValue(v, out); }

std::optional<QString> readText(const Json &j)
{
    if (!j.is_string())
        return std::nullopt;
    return str(j.get_ref<const std::string &>());
}

std::optional<QString> convertText(const Json &j)
{
    if (j.is_null())
        return std::nullopt;
    if (j.is_string())
        return str(j.get_ref<const std::string &>());
    return QString::fromUtf8(dump(j));
}

// Order of attempts: a JSON integer as it is, then its text as a whole number, then as a real
// truncated toward zero. "12.9" fails toLongLong and gives 12; the real -3.7 dumps to "-3.7" and
// gives -3; true dumps to "true" and gives nullopt.
std::optional<qint64> convertInt(const Json &j)
{
    qint64 n = 0;
    if (intValue(j, n))
        return n;
    const std::optional<QString> text = convertText(j);
    if (!text)
        return std::nullopt;
    bool ok = false;
    n = text->toLongLong(&ok);
    if (ok)
        return n;
    const double d = text->toDouble(&ok);
    // Outside the 64-bit range (and NaN) truncation has no value.
    if (!ok || !(d > -9223372036854775808.0 && d < 9223372036854775808.0))
        return std::nullopt;
    return qint64(d);
}
} // namespace StrictJson

const Json *JsonReader::present(const char *key) const
{
    if (!m_ok)
        return nullptr;
    auto it = m_object.find(key);
    if (it == m_object.end() || it->is_null())
        return nullptr;
    return &*it;
}

JsonReader &JsonReader::opt(const char *key, qint64 &out)
{
    if (const Json *v = present(key); v && !intValue(*v, out))
        m_ok = false;
    return *this;
}

JsonReader &JsonReader::opt(const char *key, int &out)
{
    if (const Json *v = present(key)) {
        qint64 n = 0;
        // Read as 64 bits, then range-checked: 3000000000 fails and marks the record unreadable.
        if (!intValue(*v, n) || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            m_ok = false;
        else
            out = int(n);
    }
    return *this;
}

JsonReader &JsonReader::opt(const char *key, bool &out)
{
    if (const Json *v = present(key)) {
        if (v->is_boolean())
            out = v->get<bool>();
        else
            m_ok = false;
    }
    return *this;
}

JsonReader &JsonReader::opt(const char *key, QString &out)
{
    if (const Json *v = present(key)) {
        if (v->is_string())
            out = QString::fromStdString(v->get_ref<const std::string &>());
        else
            m_ok = false;
    }
    return *this;
}

JsonReader &JsonReader::opt(const char *key, std::optional<qint64> &out)
{
    // present was non-null, so m_ok was true before the inner read; m_ok afterwards tells whether
    // this value had the right type, and out stays none on failure.
    if (present(key)) {
        qint64 n = 0;
        opt(key, n);
        if (m_ok)
            out = n;
    }
    return *this;
}

JsonReader &JsonReader::opt(const char *key, std::optional<int> &out)
{
    if (present(key)) {
        int n = 0;
        opt(key, n);
        if (m_ok)
            out = n;
    }
    return *this;
}

JsonReader &JsonReader::opt(const char *key, std::optional<QString> &out)
{
    if (present(key)) {
        QString s;
        opt(key, s);
        if (m_ok)
            out = s;
    }
    return *this;
}

JsonReader &JsonReader::opt(const char *key, std::optional<bool> &out)
{
    if (present(key)) {
        bool b = false;
        opt(key, b);
        if (m_ok)
            out = b;
    }
    return *this;
}

JsonReader &JsonReader::optReal(const char *key, double &out)
{
    if (const Json *v = present(key)) {
        // is_number_float excludes integers: 1 fails, 1.0 passes.
        if (v->is_number_float())
            out = v->get<double>();
        else
            m_ok = false;
    }
    return *this;
}

JsonReader &JsonReader::optReal(const char *key, std::optional<double> &out)
{
    if (present(key)) {
        double d = 0;
        optReal(key, d);
        if (m_ok)
            out = d;
    }
    return *this;
}

JsonReader &JsonReader::loose(const char *key, QString &out)
{
    if (const Json *v = present(key)) {
        if (auto text = StrictJson::convertText(*v))
            out = *text;
    }
    return *this;
}

JsonReader &JsonReader::loose(const char *key, qint64 &out)
{
    if (const Json *v = present(key)) {
        // A value that does not convert is skipped without touching m_ok.
        if (auto n = StrictJson::convertInt(*v))
            out = *n;
    }
    return *this;
}

JsonReader &JsonReader::optNumber(const char *key, double &out)
{
    if (const Json *v = present(key)) {
        if (v->is_number())
            out = v->get<double>();
        else
            m_ok = false;
    }
    return *this;
}

JsonReader &JsonReader::optRaw(const char *key, Json &out)
{
    if (const Json *v = present(key))
        out = *v;
    return *this;
}

namespace {
// Checks presence itself, since opt accepts an absent key; when the key is present, opt's typed
// read decides.
template <class T>
JsonReader &requireThen(JsonReader &r, const char *key, T &out)
{
    if (!r.ok())
        return r;
    auto it = r.object().find(key);
    if (it == r.object().end() || it->is_null()) {
        r.fail();
        return r;
    }
    return r.opt(key, out);
}
} // namespace

JsonReader &JsonReader::req(const char *key, qint64 &out) { return requireThen(*this, key, out); }
JsonReader &JsonReader::req(const char *key, int &out) { return requireThen(*this, key, out); }
JsonReader &JsonReader::req(const char *key, bool &out) { return requireThen(*this, key, out); }
JsonReader &JsonReader::req(const char *key, QString &out) { return requireThen(*this, key, out); }

JsonReader &JsonReader::reqReal(const char *key, double &out)
{
    // An absent key fails the reader here, so the optReal that follows does nothing.
    if (ok() && !present(key))
        fail();
    return optReal(key, out);
}

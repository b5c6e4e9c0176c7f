#pragma once

#include "base/my_log.h"
#include "base/strict_json.h"

#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

// Reads one JSON object into a T; nullopt (or an empty shared pointer) when it refuses it.
template <class T>
using FromJson = std::function<std::optional<T>(const Json &)>;

namespace api_detail {
template <class T>
struct IsSharedPtr : std::false_type {
};
template <class U>
struct IsSharedPtr<std::shared_ptr<U>> : std::true_type {
};

// One value through `fromJson`: the value must be an object; no reader takes it unchanged
// (T must then be Json). A refusal or a throwing reader gives nullopt, logged.
template <class T>
std::optional<T> convert(const FromJson<T> &fromJson, const Json &value)
{
    if (!fromJson) {
        if constexpr (std::is_same_v<T, Json>)
            return value;
        MyLog::error(QStringLiteral("response data: no reader for this type"));
        return std::nullopt;
    }
    if (!value.is_object()) {
        MyLog::error(QStringLiteral("response data: not an object"));
        return std::nullopt;
    }
    try {
        std::optional<T> result = fromJson(value);
        if constexpr (IsSharedPtr<T>::value) {
            if (result && !*result)
                result.reset();
        }
        if (!result)
            MyLog::error(QStringLiteral("response data: the reader refused it"));
        return result;
    } catch (const std::exception &e) {
        MyLog::error(QStringLiteral("response data: ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

// A list whose every element converts; one failure spoils the whole list. Each element is
// freed once read, so a long list's records reuse the memory of its parsed tree.
template <class T>
std::optional<std::vector<T>> convertList(const FromJson<T> &fromJson, Json &value)
{
    if (!value.is_array())
        return std::nullopt;
    std::vector<T> items;
    items.reserve(value.size());
    for (Json &element : value) {
        if (!element.is_object())
            return std::nullopt;
        auto item = convert(fromJson, element);
        if (!item)
            return std::nullopt;
        items.push_back(std::move(*item));
        element = nullptr;
    }
    return items;
}

// The "code" and "msg" of an envelope; false when either is missing or mistyped.
bool readHead(const Json &envelope, qint64 &code, QString &msg);
// "data" present and not null.
const Json *dataOf(const Json &envelope);
inline Json *dataOf(Json &envelope) { return const_cast<Json *>(dataOf(std::as_const(envelope))); }
} // namespace api_detail

// {code, msg, data} with data one object. nullopt from fromJson: the envelope itself is
// unreadable; a data value that fails its reader only leaves data empty.
template <class T>
struct ApiResponse {
    qint64 code = 0;
    QString msg;
    std::optional<T> data;

    static std::optional<ApiResponse> fromJson(const Json &json, const FromJson<T> &fromJson)
    {
        ApiResponse r;
        if (!api_detail::readHead(json, r.code, r.msg))
            return std::nullopt;
        if (const Json *data = api_detail::dataOf(json))
            r.data = api_detail::convert(fromJson, *data);
        return r;
    }
};

// {code, msg, data} with data a list of objects; any bad element leaves data empty. The
// list and page readers use up the records of `json` as they read them.
template <class T>
struct ApiListResponse {
    qint64 code = 0;
    QString msg;
    std::optional<std::vector<T>> data;

    static std::optional<ApiListResponse> fromJson(Json &json, const FromJson<T> &fromJson)
    {
        ApiListResponse r;
        if (!api_detail::readHead(json, r.code, r.msg))
            return std::nullopt;
        if (Json *data = api_detail::dataOf(json)) {
            r.data = api_detail::convertList(fromJson, *data);
            if (!r.data)
                MyLog::error(QStringLiteral("list response: unreadable data"));
        }
        return r;
    }
};

// The page object {current, pages, total, size, records}; only pages and records are kept.
template <class T>
struct ApiPageResult {
    qint64 pages = 0;
    std::vector<T> records;

    static std::optional<ApiPageResult> fromJson(Json &json, const FromJson<T> &fromJson)
    {
        if (!json.is_object())
            return std::nullopt;
        ApiPageResult page;
        qint64 ignored = 0;
        for (const char *key : {"current", "total", "size"}) {
            auto it = json.find(key);
            if (it == json.end() || !StrictJson::integerValue(*it, ignored))
                return std::nullopt;
        }
        auto pages = json.find("pages");
        if (pages == json.end() || !StrictJson::integerValue(*pages, page.pages))
            return std::nullopt;
        if (auto records = json.find("records"); records != json.end() && !records->is_null()) {
            auto list = api_detail::convertList(fromJson, *records);
            if (!list)
                return std::nullopt;
            page.records = std::move(*list);
        }
        return page;
    }
};

// {code, msg, data} with data a page; a malformed page leaves data empty.
template <class T>
struct ApiPageResponse {
    qint64 code = 0;
    QString msg;
    std::optional<ApiPageResult<T>> data;

    static std::optional<ApiPageResponse> fromJson(Json &json, const FromJson<T> &fromJson)
    {
        ApiPageResponse r;
        if (!api_detail::readHead(json, r.code, r.msg))
            return std::nullopt;
        if (Json *data = api_detail::dataOf(json)) {
            r.data = ApiPageResult<T>::fromJson(*data, fromJson);
            if (!r.data)
                MyLog::error(QStringLiteral("page response: unreadable data"));
        }
        return r;
    }
};

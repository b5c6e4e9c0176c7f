#pragma once

#include "base/strict_json.h"

#include <QString>

#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

// One cited passage group of a reference: the passages and their page.
struct ChatReferContentModel {
    std::vector<QString> text{};
    std::optional<qint64> page{};

    static std::optional<ChatReferContentModel> fromJson(const Json &json);
    Json toJson() const;
};

// One reference document of a reply.
struct ChatReferModel {
    std::optional<QString> url{};
    std::optional<QString> file_name{};
    std::vector<ChatReferContentModel> content{};

    static std::optional<ChatReferModel> fromJson(const Json &json);
    Json toJson() const;
};

// A reply's references, shared and never changed in place: a new list replaces them as a
// whole. Copies share one list, and two lists are equal only when they are the same one, so
// a view sees a change without comparing thousands of references (an equal list that came
// again compares unequal, and is shown again).
class ChatReferList
{
public:
    ChatReferList() = default;
    ChatReferList(std::vector<ChatReferModel> references)
        : m_list(references.empty() ? nullptr
                                    : std::make_shared<const std::vector<ChatReferModel>>(std::move(references)))
    {
    }
    ChatReferList(std::initializer_list<ChatReferModel> references)
        : ChatReferList(std::vector<ChatReferModel>(references))
    {
    }

    size_t size() const { return m_list ? m_list->size() : 0; }
    bool empty() const { return size() == 0; }
    const ChatReferModel &operator[](size_t i) const { return (*m_list)[i]; }
    const ChatReferModel *begin() const { return m_list ? m_list->data() : nullptr; }
    const ChatReferModel *end() const { return m_list ? m_list->data() + m_list->size() : nullptr; }
    bool operator==(const ChatReferList &other) const { return m_list == other.m_list; }

private:
    std::shared_ptr<const std::vector<ChatReferModel>> m_list;
};

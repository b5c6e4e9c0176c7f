#pragma once

#include "base/strict_json.h"
#include "model/knowledge/data_set_list_model.h"

#include <QString>

#include <memory>
#include <optional>

// One assistant as the server describes it. `assistantId` is its identity everywhere in the
// client (-99 marks the create tile); `id` is kept as received; `draftId` never travels.
// Shared by reference between the lists and the current assistant.
struct AvailableAiAssistants {
    std::optional<qint64> category_id{};
    std::optional<qint64> id{};
    std::optional<qint64> assistantId{};
    std::optional<qint64> draftId{};
    std::optional<QString> name{};
    std::optional<QString> avatar{};
    QString brief_intro{};
    QString prompt{};
    QString intro{};
    std::optional<bool> has_unpublished_changes{};
    DataSetList datasets{};
    qint64 dialogue_mode = 1;   // wire value of AiDialogueModeEnum
    qint64 reply_style = 1;     // wire value of AiReplyStyleEnum
    qint64 reply_language = 1;  // wire value of AiReplyLanguageEnum
    qint64 reply_diversity = 1; // wire value of AiReplyAccuracyEnum
    bool is_editable = false;
    std::optional<bool> can_upload_file{}; // null: not known, fetch the assistant again
    std::optional<bool> is_official{};
    std::optional<bool> can_use_realtime_voice{};
    QString button_redirect_url{};

    static std::optional<AvailableAiAssistants> fromJson(const Json &json);
    // "id" carries `assistantId`; `is_editable`, `id` and `draftId` are not written.
    Json toJson() const;
    // The role settings' working copy, as if read back from toJson(): `id` becomes
    // `assistantId`, `draftId` none, `is_editable` false; the linked records are shared.
    std::shared_ptr<AvailableAiAssistants> copy() const;

    // Compares what the role settings edit (ids, avatar and flags of state are ignored),
    // the linked knowledge bases by their ids in order.
    bool operator==(const AvailableAiAssistants &other) const;
};

// Whether two records name the same assistant; a missing record has no id.
bool sameAssistantId(const AvailableAiAssistants *a, const AvailableAiAssistants *b);

/*
 * Maps each wire record's name to a reader that parses JSON into that record and writes it back as
 * JSON, or returns nullopt when parsing fails. recordReader builds one reader per type from the
 * type's static fromJson and, when the type has one, its toJson. recordReaders holds the whole
 * table in one static map built on the first call, so the record tests and the fuzz target look
 * readers up by the same names.
 */
#pragma once

// Every wire record's reader by name, each answering the record written back as JSON, or
// nullopt when the record is unreadable. Shared by the record tests and the fuzz target.

#include "model/account/chat_file_upload_result.h"
#include "model/account/feedback_model_entity.h"
#include "model/account/login_info_model2.h"
#include "model/account/problem_model_entity.h"
#include "model/account/send_login_sms_result.h"
#include "model/account/user_info_model.h"
#include "model/assistant/available_ai_assistants.h"
#include "model/assistant/scenario_categories_model.h"
#include "model/assistant/user_assistant_model.h"
#include "base/strict_json.h"
#include "model/chat/ai_assistant_chat_list_item.h"
#include "model/chat/ai_assistant_chat_list_model.h"
#include "model/chat/auto_generate_title_model.h"
#include "model/chat/chat_api_upload_file_model.h"
#include "model/chat/chat_refer_model.h"
#include "model/chat/conversation_list_model.h"
#include "model/chat/stream_chat_model.h"
#include "model/knowledge/create_dataset_result.h"
#include "model/knowledge/data_set_detail_model.h"
#include "model/knowledge/data_set_list_model.h"
#include "model/knowledge/file_preview_result.h"
#include "model/knowledge/file_result.h"
#include "model/knowledge/hit_test_result.h"
#include "model/paint/midjourney_commit_data.h"
#include "model/paint/midjourney_data.h"
#include "model/paint/paint_recommend_list_item.h"

#include <functional>
#include <map>
#include <string>

using RecordReader = std::function<std::optional<Json>(const Json &)>;

// R must offer a static fromJson whose result tests false when the record is unreadable and
// dereferences to the record otherwise. The lambda captures nothing, so one reader per type serves
// every call.
template <class R>
RecordReader recordReader()
{
    return [](const Json &json) -> std::optional<Json> {
        const auto record = R::fromJson(json);
        if (!record)
            return std::nullopt;
        // Checked at compile time: types with toJson round-trip, and others give an empty object,
        // which still tells a readable record apart from the nullopt of an unreadable one.
        if constexpr (requires { (*record).toJson(); })
            return (*record).toJson();
        else
            return Json::object(); // a record without a written form

    };
}

// The function-local static is built once, on the first call, and the same map is returned by
// reference afterwards. std::map keeps names sorted, so iterating visits readers alphabetically,
// not in the order listed.
inline const std::map<std::string, RecordReader> &recordReaders()
{
    // Each key is the record type's own name, so a caller looks up a reader by the type it wants
    // to exercise.
    static const std::map<std::string, RecordReader> readers{
        {"ConversationListModel", recordReader<ConversationListModel>()},
        {"ChatApiUploadFileModel", recordReader<ChatApiUploadFileModel>()},
        {"NewChatUploadFileModel", recordReader<NewChatUploadFileModel>()},
        {"ChatReferModel", recordReader<ChatReferModel>()},
        {"ChatReferContentModel", recordReader<ChatReferContentModel>()},
        {"StreamChatModel", recordReader<StreamChatModel>()},
        {"AiAssistantChatListModel", recordReader<AiAssistantChatListModel>()},
        {"NewAiChatListDateModel", recordReader<NewAiChatListDateModel>()},
        {"AiAssistantChatListItem", recordReader<AiAssistantChatListItem>()},
        {"AutoGenerateTitleModel", recordReader<AutoGenerateTitleModel>()},
        {"AvailableAiAssistants", recordReader<AvailableAiAssistants>()},
        {"UserAssistantModel", recordReader<UserAssistantModel>()},
        {"ScenarioCategoriesModel", recordReader<ScenarioCategoriesModel>()},
        {"DataSetListModel", recordReader<DataSetListModel>()},
        {"DataSetDetailModel", recordReader<DataSetDetailModel>()},
        {"Document", recordReader<Document>()},
        {"FileResult", recordReader<FileResult>()},
        {"CreateDataSetResult", recordReader<CreateDataSetResult>()},
        {"FilePartResult", recordReader<FilePartResult>()},
        {"FilePartPreviewData", recordReader<FilePartPreviewData>()},
        {"HitTestResult", recordReader<HitTestResult>()},
        {"HitTestModel", recordReader<HitTestModel>()},
        {"MidjourneyData", recordReader<MidjourneyData>()},
        {"Properties", recordReader<Properties>()},
        {"MidjourneyButtonsInfo", recordReader<MidjourneyButtonsInfo>()},
        {"MidjourneyCommitData", recordReader<MidjourneyCommitData>()},
        {"PaintRecommendListItem", recordReader<PaintRecommendListItem>()},
        {"PaintRecommendModel", recordReader<PaintRecommendModel>()},
        {"UserInfoModel", recordReader<UserInfoModel>()},
        {"UserInfoModel2", recordReader<UserInfoModel2>()},
        {"LoginInfoModel2", recordReader<LoginInfoModel2>()},
        {"SendLoginSmsResult", recordReader<SendLoginSmsResult>()},
        {"ChatFileUploadResult", recordReader<ChatFileUploadResult>()},
        {"ProblemModelEntity", recordReader<ProblemModelEntity>()},
        {"FeedbackModelEntity", recordReader<FeedbackModelEntity>()},
    };
    return readers;
}

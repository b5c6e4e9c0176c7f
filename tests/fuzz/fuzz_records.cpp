// Arbitrary bytes into the JSON parser, every record reader and the text helpers. Readers
// must answer "unreadable" rather than crash, and what they write must read back the same.

#include "config/kavri_utils.h"
#include "model/chat/chat_msg_model.h"
#include "models/record_readers.h"
#include "model/paint/ai_paint_radio_mode_enum.h"
#include "model/paint/ai_paint_style_mode_enum.h"
#include "model/paint/draw_pic_chat_model.h"

#include <cstdlib>
#include <set>

namespace {
// Written forms that are not the read form (an id written as text, no written form).
const std::set<std::string> kOneWay{"FileResult", "Document"};

void readAll(const Json &json)
{
    for (const auto &[name, reader] : recordReaders()) {
        const std::optional<Json> written = reader(json);
        if (!written || kOneWay.count(name))
            continue;
        const std::optional<Json> again = reader(*written);
        if (!again || StrictJson::dump(*again) != StrictJson::dump(*written))
            std::abort();
    }
    if (const auto stored = ConversationListModel::fromJson(json))
        KavriUtils::convertMsg(*stored);
    if (const auto task = MidjourneyData::fromJson(json))
        KavriUtils::convertMsgFromApi(*task);
    StrictJson::convertInt(json);
    StrictJson::convertText(json);
}

void textHelpers(const QString &text)
{
    KavriUtils::substringAfterThink(text);
    KavriUtils::substringBetweenThinkTags(text);
    KavriUtils::substringAfterCloseThink(text);
    KavriUtils::removeLeadingDoubleNewline(KavriUtils::removeTrailingNewline(text));
    KavriUtils::isAfterOneDay(text);
    AiPaintRadioModeEnum::calculateHeight(text, 100);
    AiPaintRadioModeEnum::findFirstMatchingEnumString(text);
    AiPaintRadioModeEnum::getRatioByName(text);
    AiPaintStyleModeEnum::getNameByInput(text);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    textHelpers(QString::fromUtf8(bytes));
    const std::optional<Json> json = StrictJson::parse(bytes);
    if (!json)
        return 0;
    readAll(*json);
    // One level down too, so nested readers meet arbitrary shapes under every key.
    if (json->is_object() || json->is_array()) {
        for (const Json &member : *json)
            readAll(member);
    }
    return 0;
}

/*
 * Defines the five aspect-ratio values and the lookups that map a display text such as "16:9", or
 * a name such as "radio_16_9", back to a value; every lookup walks values() in declaration order
 * and stops at the first match.
 */
#include "model/paint/ai_paint_radio_mode_enum.h"

// constinit forces constant initialization, so values() sees finished objects even when another
// file's static initializer calls it.
constinit const AiPaintRadioModeEnum AiPaintRadioModeEnum::radio_1_1{0, "radio_1_1", u"1:1", "--ar 1:1", 1, 1};
constinit const AiPaintRadioModeEnum AiPaintRadioModeEnum::radio_4_3{1, "radio_4_3", u"4:3", "--ar 4:3", 4, 3};
constinit const AiPaintRadioModeEnum AiPaintRadioModeEnum::radio_3_4{2, "radio_3_4", u"3:4", "--ar 3:4", 3, 4};
constinit const AiPaintRadioModeEnum AiPaintRadioModeEnum::radio_16_9{3, "radio_16_9", u"16:9", "--ar 16:9", 16, 9};
constinit const AiPaintRadioModeEnum AiPaintRadioModeEnum::radio_9_16{4, "radio_9_16", u"9:16", "--ar 9:16", 9, 16};

const std::vector<const AiPaintRadioModeEnum *> &AiPaintRadioModeEnum::values()
{
    static const std::vector<const AiPaintRadioModeEnum *> all{&radio_1_1, &radio_4_3, &radio_3_4, &radio_16_9,
                                                               &radio_9_16};
    return all;
}

// The display text must match exactly; for ratio "16:9" and width 320 the result is 320 * 9 / 16 =
// 180.
double AiPaintRadioModeEnum::calculateHeight(const std::optional<QString> &ratio, double width)
{
    const AiPaintRadioModeEnum *value = &radio_1_1;
    if (ratio) {
        for (const AiPaintRadioModeEnum *candidate : values()) {
            if (candidate->getStr() == *ratio) {
                value = candidate;
                break;
            }
        }
    }
    return width * value->m_height / value->m_width;
}

std::optional<QString> AiPaintRadioModeEnum::findFirstMatchingEnumString(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    for (const AiPaintRadioModeEnum *value : values()) {
        // This is a substring match, so a text like "--ar 9:16" yields "9:16".
        if (text->contains(value->getStr()))
            return value->getStr();
    }
    return std::nullopt;
}

const AiPaintRadioModeEnum *AiPaintRadioModeEnum::namedIn(const QString &text)
{
    for (const AiPaintRadioModeEnum *value : values()) {
        if (text.contains(value->name()))
            return value;
    }
    return nullptr;
}

// For a text holding "radio_16_9" this gives 16 / 9, about 1.78.
double AiPaintRadioModeEnum::getRatioByName(const std::optional<QString> &text)
{
    const AiPaintRadioModeEnum *value = text ? namedIn(*text) : nullptr;
    return value ? value->aspect() : 1.0;
}

QString AiPaintRadioModeEnum::getRatioNameByInput(const QString &text)
{
    const AiPaintRadioModeEnum *value = namedIn(text);
    return value ? value->getStr() : QString();
}

#pragma once

#include "model/paint/ai_paint_enum_interface.h"

#include <optional>

// The aspect ratio ("比例" of the drawing tab); its request text is "--ar W:H".
class AiPaintRadioModeEnum final : public AiPaintEnumValue<AiPaintRadioModeEnum>
{
public:
    static const AiPaintRadioModeEnum radio_1_1;
    static const AiPaintRadioModeEnum radio_4_3;
    static const AiPaintRadioModeEnum radio_3_4;
    static const AiPaintRadioModeEnum radio_16_9;
    static const AiPaintRadioModeEnum radio_9_16;

    static const std::vector<const AiPaintRadioModeEnum *> &values();

    // Width / height.
    double aspect() const { return double(m_width) / m_height; }

    // The height for `width` at the ratio whose display text is `ratio` (1:1 for none or
    // an unknown text).
    static double calculateHeight(const std::optional<QString> &ratio, double width);
    // The first ratio display text found in `text`, in declaration order.
    static std::optional<QString> findFirstMatchingEnumString(const std::optional<QString> &text);
    // The aspect of the first ratio whose name occurs in `text`; 1 for none.
    static double getRatioByName(const std::optional<QString> &text);
    // The display text of the first ratio whose name occurs in `text`; empty for none.
    static QString getRatioNameByInput(const QString &text);

private:
    constexpr AiPaintRadioModeEnum(int index, const char *name, const char16_t *str, const char *apiValue, int width,
                                   int height)
        : AiPaintEnumValue(index, name, str, apiValue), m_width(width), m_height(height)
    {
    }
    // The first value whose name occurs in `text`.
    static const AiPaintRadioModeEnum *namedIn(const QString &text);

    int m_width;
    int m_height;
};

#pragma once

#include "model/paint/ai_paint_enum_interface.h"

// The style ("风格"). It has no request text: its display word leads the text prompt.
class AiPaintStyleModeEnum final : public NamedEnumValue<AiPaintStyleModeEnum, AiPaintEnumInterface>
{
public:
    static const AiPaintStyleModeEnum cyberpunk;
    static const AiPaintStyleModeEnum star;
    static const AiPaintStyleModeEnum anime;
    static const AiPaintStyleModeEnum japaneseComicsManga;
    static const AiPaintStyleModeEnum inkWashPaintingStyle;
    static const AiPaintStyleModeEnum landscape;
    static const AiPaintStyleModeEnum illustration;
    static const AiPaintStyleModeEnum manga;
    static const AiPaintStyleModeEnum modernOrganic;
    static const AiPaintStyleModeEnum genesis;
    static const AiPaintStyleModeEnum posterstyle;
    static const AiPaintStyleModeEnum surrealism;
    static const AiPaintStyleModeEnum sketch;
    static const AiPaintStyleModeEnum watercolorPainting;
    static const AiPaintStyleModeEnum cubism;
    static const AiPaintStyleModeEnum blackAndWhite;
    static const AiPaintStyleModeEnum fmPhotography;
    static const AiPaintStyleModeEnum cinematic;
    static const AiPaintStyleModeEnum clearFacialFeatures;

    static const std::vector<const AiPaintStyleModeEnum *> &values();

    // The asset path of the style tile picture.
    QString picture() const { return QString::fromLatin1(m_picture); }

    // The display word of the first style whose name occurs in `text` (case-sensitive);
    // empty for none.
    static QString getNameByInput(const QString &text);

private:
    constexpr AiPaintStyleModeEnum(int index, const char *name, const char16_t *str, const char *picture)
        : NamedEnumValue(index, name, str), m_picture(picture)
    {
    }

    const char *m_picture;
};

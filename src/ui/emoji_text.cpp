/*
 * Finds emoji presentation sequences that the system's colour emoji font can draw: a base
 * character followed by the emoji selector, the keycap or both. It then builds formats and fonts
 * restricted to that font. The font family is looked up once and cached, and without it sequences
 * returns no spans. That is why onlyEmoji, which dereferences the family, is only reached by
 * fontFor after sequences has found spans.
 */
#include "ui/emoji_text.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QTextCharFormat>

#include <algorithm>
#include <optional>

namespace {
constexpr char16_t kEmojiStyle = 0xFE0F;
constexpr char16_t kKeycap = 0x20E3;

// The first colour emoji font the system has: the free one, then the macOS and Windows ones.
const std::optional<QString> &emojiFamily()
{
    static const std::optional<QString> family = []() -> std::optional<QString> {
        for (const char *name : {"Noto Color Emoji", "Apple Color Emoji", "Segoe UI Emoji"}) {
            if (QFontDatabase::hasFamily(QString::fromLatin1(name)))
                return QString::fromLatin1(name);
        }
        return std::nullopt;
    }();
    return family;
}

// A presentation selector or the keycap: they continue a sequence.
bool continuesSequence(QChar c) { return c == kEmojiStyle || c == kKeycap; }

bool onlyContinuations(QStringView text) { return std::all_of(text.begin(), text.end(), continuesSequence); }

QFont onlyEmoji(QFont font)
{
    font.setFamilies({*emojiFamily()});
    // No font merging stops characters the emoji font lacks from being taken from other fonts.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}
} // namespace

namespace EmojiText {

std::vector<Span> sequences(QStringView text)
{
    std::vector<Span> out;
    // Text without any selector or keycap cannot hold a sequence, so the font metrics are never
    // built for it.
    if (!emojiFamily() || std::none_of(text.begin(), text.end(), continuesSequence))
        return out;
    const QFontMetrics emoji(onlyEmoji(QFont()));
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype from = i;
        char32_t base = text[i].unicode();
        // A surrogate pair is read as one base code point.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            base = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        ++i;
        qsizetype end = i;
        // Example: "1️⃣" is '1', selector, keycap, so end moves two past i and the span is {0, 3}.
        if (end < text.size() && text[end] == kEmojiStyle)
            ++end;
        if (end < text.size() && text[end] == kKeycap)
            ++end;
        // A base the emoji font lacks keeps the fallback, selector and all.
        if (end > i && base != kEmojiStyle && base != kKeycap && emoji.inFontUcs4(uint(base))) {
            out.push_back({from, end - from});
            i = end;
        }
    }
    return out;
}

QTextCharFormat emojiFormat(QTextCharFormat format)
{
    if (emojiFamily()) {
        format.setFontFamilies(QStringList{*emojiFamily()});
        format.setFontStyleStrategy(QFont::NoFontMerging);
    }
    return format;
}

QFont fontFor(QStringView text, QFont font)
{
    const std::vector<Span> spans = sequences(text);
    qsizetype at = 0;
    // Anything other than selectors or keycaps between or after the spans means mixed text, so the
    // font is returned unchanged.
    for (const Span &s : spans) {
        if (!onlyContinuations(text.mid(at, s.from - at)))
            return font;
        at = s.from + s.length;
    }
    return !spans.empty() && onlyContinuations(text.mid(at)) ? onlyEmoji(std::move(font)) : font;
}

} // namespace EmojiText

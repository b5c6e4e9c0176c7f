#pragma once

#include <QStringView>

#include <vector>

class QFont;
class QTextCharFormat;

// Emoji presentation sequences ("1️⃣", "❤️") begin with a character the text fonts draw too.
// The font fallback takes each character from the first font that has it: the digit from a
// text font, the selector from another and the keycap from the emoji font, and no font sees
// the whole sequence, which shows as a digit beside an empty keycap. Drawn by the emoji font
// alone, with no fallback, a sequence is one glyph.
namespace EmojiText {

struct Span {
    qsizetype from;
    qsizetype length;
};

// The presentation sequences of `text` the emoji font draws, in order; none where the
// system has no emoji font.
std::vector<Span> sequences(QStringView text);

// `format` drawn by the emoji font alone.
QTextCharFormat emojiFormat(QTextCharFormat format);

// `font` drawn by the emoji font alone when `text` is nothing but sequences; else `font`.
QFont fontFor(QStringView text, QFont font);

} // namespace EmojiText

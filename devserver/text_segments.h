#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace devserver {

// How a knowledge base cuts a document into segments.
struct SegmentRule {
    QStringList separators;
    bool removeContinuousWhitespace = true;
    int maxLength = 300;
    // Automatic: a later separator cuts only pieces still longer than `maxLength`.
    bool recursive = false;

    // The rule of the strategy {"type": "auto"}.
    static SegmentRule automatic();
};

// Cuts `text` at every separator (or, recursively, only where a piece is too long), tidies
// and drops empty pieces, and cuts pieces longer than `maxLength` characters at that length.
std::vector<QString> segmentText(const QString &text, const SegmentRule &rule);

// The share (0 to 1) of the question's terms that occur in `segment`: words of Latin
// letters and digits (any case) and pairs of neighbouring CJK characters.
double hitScore(const QString &question, const QString &segment);

// "\n", "\t" and "\\" written as two characters in a separator box mean the character.
QString unescapeSeparator(const QString &s);
} // namespace devserver

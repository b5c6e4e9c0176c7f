/*
 * Cuts document text into knowledge-base segments and scores how well a segment matches a
 * question. segmentText copies the rule and defaults its length. It then lets splitInto descend
 * through the separators one level at a time, tidies each piece, and hard-cuts whatever is still
 * too long. hitScore compares term sets built by terms: lowercased Latin words and overlapping
 * pairs of CJK characters.
 */
#include "devserver/text_segments.h"

#include <QRegularExpression>
#include <QSet>

namespace devserver {
namespace {
// The pieces of `text` between occurrences of `sep`, each keeping its separator at the end
// so that sentences keep their full stops.
QStringList splitAt(const QString &text, const QString &sep)
{
    QStringList out;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(sep); at >= 0; at = text.indexOf(sep, from)) {
        // For example, "a。b" split at "。" gives "a。" and "b". Text ending in the separator leaves
        // a final empty piece, which segmentText drops later.
        out << text.mid(from, at + sep.size() - from);
        from = at + sep.size();
    }
    out << text.mid(from);
    return out;
}

// Splits by separators[level]; with `recursive`, only pieces longer than `max` go on to the
// next separator, otherwise every separator cuts.
void splitInto(const QString &text, const SegmentRule &rule, qsizetype level, QStringList &out)
{
    // Past the last separator the piece is emitted as it is. An empty separator is skipped,
    // because searching for it would never advance.
    if (level >= rule.separators.size() || rule.separators[level].isEmpty()) {
        if (level >= rule.separators.size())
            out << text;
        else
            splitInto(text, rule, level + 1, out);
        return;
    }
    for (const QString &piece : splitAt(text, rule.separators[level])) {
        if (rule.recursive && piece.trimmed().size() <= rule.maxLength)
            out << piece;
        else
            splitInto(piece, rule, level + 1, out);
    }
}

QString tidy(QString piece, bool collapse)
{
    if (collapse) {
        static const QRegularExpression runs(QStringLiteral("\\s+"));
        piece.replace(runs, QStringLiteral(" "));
    }
    return piece.trimmed();
}

bool isCjk(QChar c) { return c.unicode() >= 0x3400 && c.unicode() <= 0x9FFF; }

QSet<QString> terms(const QString &text)
{
    QSet<QString> out;
    QString word;
    const auto flushWord = [&] {
        if (!word.isEmpty())
            out.insert(word.toLower());
        word.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isLetterOrNumber() && !isCjk(c)) {
            word += c;
            continue;
        }
        flushWord();
        if (isCjk(c)) {
            // Runs of CJK characters yield overlapping pairs, so three characters give two pairs.
            // A CJK character with no CJK neighbour counts as a term by itself.
            if (i + 1 < text.size() && isCjk(text[i + 1]))
                out.insert(text.mid(i, 2));
            else if (i == 0 || !isCjk(text[i - 1]))
                out.insert(QString(c)); // a lone character is a term of its own
        }
    }
    flushWord();
    return out;
}
} // namespace

SegmentRule SegmentRule::automatic()
{
    return {{QStringLiteral("\n\n"), QStringLiteral("\n"), QStringLiteral("。")}, true, 300, true};
}

QString unescapeSeparator(const QString &s)
{
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        // Only n, t and a backslash are escapes. Any other backslash, including one at the very
        // end, is kept as written.
        if (s[i] == QLatin1Char('\\') && i + 1 < s.size()) {
            const QChar n = s[i + 1];
            if (n == QLatin1Char('n') || n == QLatin1Char('t') || n == QLatin1Char('\\')) {
                out += n == QLatin1Char('n') ? QChar('\n') : n == QLatin1Char('t') ? QChar('\t') : QChar('\\');
                ++i;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

std::vector<QString> segmentText(const QString &text, const SegmentRule &rule)
{
    SegmentRule r = rule;
    // A maxLength of zero or less falls back to 300.
    r.maxLength = rule.maxLength > 0 ? rule.maxLength : 300;
    QStringList pieces;
    splitInto(text, r, 0, pieces);
    std::vector<QString> out;
    for (const QString &raw : pieces) {
        QString piece = tidy(raw, r.removeContinuousWhitespace);
        // For example, a 650-character piece gives pieces of 300, 300 and 50.
        for (; piece.size() > r.maxLength; piece = piece.mid(r.maxLength))
            out.push_back(piece.left(r.maxLength));
        if (!piece.isEmpty())
            out.push_back(piece);
    }
    return out;
}

double hitScore(const QString &question, const QString &segment)
{
    const QSet<QString> asked = terms(question);
    if (asked.isEmpty())
        return 0.0;
    const QSet<QString> present = terms(segment);
    qsizetype shared = 0;
    for (const QString &t : asked)
        shared += present.contains(t) ? 1 : 0;
    // For example, four question terms with three found scores 0.75. Repeated words count once,
    // because both sides are sets.
    return double(shared) / double(asked.size());
}
} // namespace devserver

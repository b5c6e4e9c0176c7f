/*
 * Colours Java one line at a time in a single left-to-right scan. Each line first finishes any
 * block comment or text block the previous line left open. It then tries, in order, line comments,
 * block comments, text blocks, quoted literals, annotations, numbers and names, and skips anything
 * else one character at a time. The block state records an unclosed construct so the next line
 * starts inside it, and the previous word decides whether a name is a declared type or a method.
 */
#include "ui/markdown/java_syntax_highlighter.h"

#include <QSet>

namespace {
const QSet<QString> &keywords()
{
    static const QSet<QString> set{
        "abstract", "assert",    "break",     "case",     "catch",      "class",        "const",   "continue",
        "default",  "do",        "else",      "enum",     "extends",    "final",        "finally", "for",
        "goto",     "if",        "implements", "import",  "instanceof", "interface",    "native",  "new",
        "package",  "private",   "protected", "public",   "return",     "static",       "strictfp", "switch",
        "synchronized", "throw", "throws",    "transient", "try",       "var",          "void",    "volatile",
        "while",    "yield",     "record",    "sealed",   "permits",    "non-sealed",   "module",  "requires",
        "exports"};
    return set;
}
const QSet<QString> &builtIns()
{
    // Primitive types, literals and the two object references share the number colour.
    static const QSet<QString> set{"char",  "boolean", "long", "float", "int",  "byte", "short",
                                   "double", "true",   "false", "null", "super", "this"};
    return set;
}
// Keywords after which the next name is a declared type.
const QSet<QString> &typeIntroducers()
{
    static const QSet<QString> set{"class", "interface", "enum", "record", "extends", "implements", "new"};
    return set;
}
// Keywords after which a name followed by "(" is a call, not a declaration.
const QSet<QString> &statementKeywords()
{
    static const QSet<QString> set{"return", "throw", "else", "case", "yield", "assert", "instanceof", "do"};
    return set;
}

// Java allows _ and $ in names, and letters are judged by Unicode, so non-ASCII names are scanned
// as well.
bool isIdentStart(QChar c) { return c.isLetter() || c == u'_' || c == u'$'; }
bool isIdentPart(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }
} // namespace

JavaSyntaxHighlighter::JavaSyntaxHighlighter(QTextDocument *document) : QSyntaxHighlighter(document) {}

// Only the foreground is set, and positions are narrowed to int because setFormat takes them that
// way.
void JavaSyntaxHighlighter::colour(qsizetype from, qsizetype length, const QColor &color)
{
    QTextCharFormat f;
    f.setForeground(color);
    setFormat(int(from), int(length), f);
}

void JavaSyntaxHighlighter::highlightBlock(const QString &text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Starting as normal lets the next line start fresh once this one closes everything; only an
    // unclosed construct further down overrides it.
    setCurrentBlockState(normal);

    auto closeMultiLine = [&](const QString &closer, State state, const QColor &color) {
        const qsizetype end = text.indexOf(closer, i);
        if (end < 0) {
            colour(i, n - i, color);
            setCurrentBlockState(state);
            i = n;
        } else {
            colour(i, end + closer.size() - i, color);
            i = end + closer.size();
        }
    };
    if (previousBlockState() == inComment)
        closeMultiLine(QStringLiteral("*/"), inComment, commentColor());
    else if (previousBlockState() == inTextBlock)
        closeMultiLine(QStringLiteral("\"\"\""), inTextBlock, stringColor());

    QString lastWord;     // the previous name or keyword, when only blanks follow it
    bool wordJustEnded = false;
    while (i < n) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // afterWord holds only when the previous token was a name with nothing but blanks between.
        // In "new Foo", Foo follows new; in "new (Foo" it does not.
        const bool afterWord = wordJustEnded;
        wordJustEnded = false;
        // A line comment runs to the end of the line and leaves the block state as normal.
        if (text.mid(i, 2) == u"//") {
            colour(i, n - i, commentColor());
            break;
        }
        if (text.mid(i, 2) == u"/*") {
            const qsizetype start = i;
            i += 2;
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i);
            if (end < 0) {
                colour(start, n - start, commentColor());
                setCurrentBlockState(inComment);
                break;
            }
            colour(start, end + 2 - start, commentColor());
            i = end + 2;
            continue;
        }
        // Checked before the single-quote case, so three quotes open a text block rather than an
        // empty string followed by a quote.
        if (text.mid(i, 3) == u"\"\"\"") {
            const qsizetype start = i;
            i += 3;
            const qsizetype end = text.indexOf(QStringLiteral("\"\"\""), i);
            if (end < 0) {
                colour(start, n - start, stringColor());
                setCurrentBlockState(inTextBlock);
                break;
            }
            colour(start, end + 3 - start, stringColor());
            i = end + 3;
            continue;
        }
        // Scans to the matching quote, skipping the character after each backslash so an escaped
        // quote does not end the literal. An unclosed literal is coloured to the line end, and
        // qMin keeps i at most n.
        if (c == u'"' || c == u'\'') {
            const qsizetype start = i++;
            while (i < n && text.at(i) != c) {
                if (text.at(i) == u'\\')
                    ++i;
                ++i;
            }
            i = qMin(i + 1, n);
            colour(start, i - start, stringColor());
            continue;
        }
        // An annotation such as @Override or @java.lang.Deprecated may have dots in its name, and
        // it takes the number colour.
        if (c == u'@' && i + 1 < n && isIdentStart(text.at(i + 1))) {
            const qsizetype start = i++;
            while (i < n && (isIdentPart(text.at(i)) || text.at(i) == u'.'))
                ++i;
            colour(start, i - start, numberColor());
            continue;
        }
        // A number takes letters, digits, underscores and dots, which covers 0x1F, 1_000L and
        // 3.5f. A sign belongs to it only right after e or E and never in hex, so 1e-5 is one
        // token, while 0xE-1 stops before the minus.
        if (c.isDigit() || (c == u'.' && i + 1 < n && text.at(i + 1).isDigit())) {
            const qsizetype start = i++;
            while (i < n) {
                const QChar d = text.at(i);
                const bool exponentSign = (d == u'+' || d == u'-') && (text.at(i - 1) == u'e' || text.at(i - 1) == u'E') &&
                                          !text.mid(start, 2).startsWith(u"0x", Qt::CaseInsensitive);
                if (!(d.isLetterOrNumber() || d == u'_' || d == u'.' || exponentSign))
                    break;
                ++i;
            }
            colour(start, i - start, numberColor());
            continue;
        }
        if (isIdentStart(c)) {
            const qsizetype start = i;
            while (i < n && isIdentPart(text.at(i)))
                ++i;
            // "non-sealed" is the one keyword with a hyphen.
            if (text.mid(start, 10) == u"non-sealed")
                i = start + 10;
            const QString word = text.mid(start, i - start);
            if (keywords().contains(word)) {
                colour(start, i - start, keywordColor());
            } else if (builtIns().contains(word)) {
                colour(start, i - start, numberColor());
            } else if (afterWord && typeIntroducers().contains(lastWord)) {
                colour(start, i - start, titleColor());
            } else if (afterWord && !statementKeywords().contains(lastWord)) {
                // "Type name(" declares a method.
                qsizetype j = i;
                // Blanks may come before the parenthesis, so in "int sum (" sum is still a
                // declaration; in "return sum(" the statement keyword leaves sum uncoloured.
                while (j < n && text.at(j).isSpace())
                    ++j;
                if (j < n && text.at(j) == u'(')
                    colour(start, i - start, titleColor());
            }
            // Keywords also become lastWord, so the next name can tell whether it follows class or
            // return.
            lastWord = word;
            wordJustEnded = true;
            continue;
        }
        ++i;
    }
}

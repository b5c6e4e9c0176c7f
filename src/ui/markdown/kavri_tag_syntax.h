#pragma once

#include <QMap>
#include <QString>

#include <functional>

struct cmark_node;
struct cmark_syntax_extension;
class QTextCharFormat;
class QTextCursor;

// The inline syntax #...#: a "#", any run of characters other than "#" (line breaks
// included, possibly empty) and a closing "#". It runs after the block syntaxes, so
// "# heading" stays a heading. A match becomes a link node marked with this extension
// (a custom node type would be dropped inside table cells), its address the content.
class KavriTagSyntax
{
public:
    KavriTagSyntax() = delete;

    // The extension to attach to a parser; created once, lives for the run.
    static cmark_syntax_extension *extension();
    static bool isTag(cmark_node *node);
};

// A #tag# as drawn: its element's attributes (key "content") and the tap callback.
class KavriTagNode
{
public:
    KavriTagNode(QMap<QString, QString> attributes, std::function<void(const QString &)> onTap);

    // "" when the attribute is missing.
    QString content() const;
    void tap() const;
    // Writes the tag at the cursor, drawn as an anchor with room around it over the format of
    // the text `around` it (bold in bold text); the caller makes it clickable from the
    // returned position, where its text starts, to the cursor's.
    int insertInto(QTextCursor &cursor, const QTextCharFormat &around) const;

private:
    QMap<QString, QString> m_attributes;
    std::function<void(const QString &)> m_onTap;
};

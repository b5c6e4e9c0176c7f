#pragma once
// Whether what a streamed view shows is already what the whole reply shows there: every
// node of the same kind as its counterpart in the whole text's blocks, its text a start of
// theirs (the last line of a code block may still be unfinished).

#include "ui/markdown/markdown_tree.h"

#include <QString>

#include <vector>

namespace markdown_kinds {

// Empty when `shown` reads as `whole` does; else where it does not.
inline QString firstDifference(const MdNode &shown, const MdNode &whole, const QString &path = QString())
{
    const QString here = path + QLatin1Char('/') + QString::number(int(shown.type));
    if (shown.type != whole.type)
        return here + QStringLiteral(" is %1 where the whole text has %2").arg(int(shown.type)).arg(int(whole.type));
    if (shown.level != whole.level || shown.ordered != whole.ordered || shown.start != whole.start ||
        shown.header != whole.header || shown.alignments != whole.alignments)
        return here + QStringLiteral(" has other attributes");
    QString literal = shown.literal;
    if (shown.type == MdNode::Type::codeBlock && literal.endsWith(QLatin1Char('\n')))
        literal.chop(1);
    if (!whole.literal.startsWith(literal))
        return here + QStringLiteral(" reads \"%1\" where the whole text has \"%2\"").arg(shown.literal, whole.literal);
    if (!whole.url.startsWith(shown.url))
        return here + QStringLiteral(" links to %1 where the whole text has %2").arg(shown.url, whole.url);
    if (shown.children.size() > whole.children.size())
        return here + QStringLiteral(" has more children");
    for (size_t i = 0; i < shown.children.size(); ++i) {
        const QString difference = firstDifference(shown.children[i], whole.children[i], here);
        if (!difference.isEmpty())
            return difference;
    }
    return {};
}

// The same for the top-level blocks of a shown text and of the whole text.
inline QString firstDifference(const QString &shown, const QString &whole)
{
    const MdNode shownTree = parseMarkdown(shown);
    const MdNode wholeTree = parseMarkdown(whole);
    return firstDifference(shownTree, wholeTree);
}

} // namespace markdown_kinds

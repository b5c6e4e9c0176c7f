#pragma once

#include "ui/markdown/markdown_tree.h"

#include <QString>

#include <vector>

// The text of rendered markdown as a screen reader reads it: a block a line, each item of a
// list after its marker (as the view draws it), a table row a line with its cells apart by
// tabs, code as it stands, no markup.
QString markdownReadingText(const std::vector<MdNode> &blocks);

// The same for a markdown text, parsed here when that is quick (a short text, the parser
// free); else the text as it stands.
QString markdownReadingText(const QString &markdown);

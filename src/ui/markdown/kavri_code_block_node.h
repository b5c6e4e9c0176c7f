#pragma once

#include "ui/markdown/markdown_options.h"

#include <QColor>
#include <QMargins>

class MarkdownTextBlock;

// How code blocks are drawn: always the Java grammar with the a11y-dark colours.
struct KavriCodeBlockConfig {
    QMargins innerSpace{20, 0, 20, 15};
    QMargins outerSpace{0, 8, 0, 8};
    QColor background = Qt::transparent;
    int pixelSize = 16;
    qreal lineHeight = 1.7;
    QColor textColor = Qt::white;
    CodeFrameBuilder frameBuilder{}; // null: MarkdownCodeFrame
};

// A fenced or indented code block: the highlighted code box, handed to the frame.
class KavriCodeBlockNode
{
public:
    KavriCodeBlockNode(QString code, KavriCodeBlockConfig config);

    QWidget *build(const std::optional<QString> &buttonRedirectUrl) const;
    // The highlighted, selectable code text alone (no spacing, no frame).
    MarkdownTextBlock *buildCodeText() const;

private:
    QString m_code;
    KavriCodeBlockConfig m_config;
};

#pragma once

#include "ui/markdown/markdown_options.h"
#include "ui/markdown/markdown_tree.h"

#include <QWidget>

#include <vector>

class QTimer;
class QVBoxLayout;

// Markdown laid out as a column of blocks with the program's element styles. A streamed
// reply calls setText on every token: each render parses again what may have changed
// (the last block onwards, when the text only grew), keeps the widgets of the leading
// blocks that did not change and rebuilds only the rest, and
// renders happen at most once a frame, the last text always. The result equals a fresh
// view of the same text.
class MarkDownView : public QWidget
{
    Q_OBJECT
public:
    explicit MarkDownView(const QString &text, MarkDownOptions options = {}, QWidget *parent = nullptr);

    void setText(const QString &text);
    // The latest text given, rendered or about to be.
    const QString &text() const { return m_text; }
    bool hasPendingText() const;
    // Renders a pending text at once.
    void flush();

    // A new address rebuilds the code blocks.
    void setButtonRedirectUrl(const std::optional<QString> &buttonRedirectUrl);
    const std::optional<QString> &buttonRedirectUrl() const { return m_options.buttonRedirectUrl; }

    // The widgets of the top-level blocks, top to bottom.
    const std::vector<QWidget *> &blockWidgets() const { return m_widgets; }

signals:
    void rendered();

private:
    void _render();

    QString m_text;
    QString m_renderedText;
    MarkDownOptions m_options;
    std::vector<MdNode> m_blocks;
    std::vector<qsizetype> m_blockOffsets; // where each block starts in the rendered text
    std::vector<QWidget *> m_widgets;
    QVBoxLayout *m_layout;
    QTimer *m_frame;
    qint64 m_lastRenderMs = 0;
    bool m_stale = true;
};

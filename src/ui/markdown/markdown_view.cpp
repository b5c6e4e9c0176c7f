#include "ui/markdown/markdown_view.h"

#include "base/clock.h"
#include "base/durations.h"
#include "ui/markdown/markdown_block_builder.h"
#include "ui/markdown/markdown_style.h"

#include <QTimer>
#include <QVBoxLayout>

#include <iterator>

MarkDownView::MarkDownView(const QString &text, MarkDownOptions options, QWidget *parent)
    : QWidget(parent), m_text(text), m_options(std::move(options)), m_layout(new QVBoxLayout(this)),
      m_frame(new QTimer(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(2 * MarkdownStyle::blockSpace);
    m_frame->setSingleShot(true);
    connect(m_frame, &QTimer::timeout, this, &MarkDownView::_render);
    _render();
}

void MarkDownView::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    if (m_frame->isActive())
        return;
    const qint64 frame = Durations::markdownFrame.count();
    const qint64 since = Clock::monotonicMs() - m_lastRenderMs;
    if (since >= frame)
        _render();
    else
        m_frame->start(int(frame - since));
}

bool MarkDownView::hasPendingText() const { return m_stale || m_text != m_renderedText; }

void MarkDownView::flush()
{
    if (hasPendingText())
        _render();
}

void MarkDownView::setButtonRedirectUrl(const std::optional<QString> &buttonRedirectUrl)
{
    if (buttonRedirectUrl == m_options.buttonRedirectUrl)
        return;
    m_options.buttonRedirectUrl = buttonRedirectUrl;
    m_blocks.clear(); // every block is rebuilt
    m_stale = true;
    _render();
}

namespace {
// The offsets in `text`, from `from`, at which the given lines (from 1, ascending, counted
// from `fromLine` at `from`) start. Line ends are "\r\n", "\n" or "\r", as the parser counts.
std::vector<qsizetype> lineOffsets(const QString &text, qsizetype from, int fromLine, const std::vector<int> &lines)
{
    std::vector<qsizetype> out;
    out.reserve(lines.size());
    qsizetype at = from;
    int line = fromLine;
    for (int wanted : lines) {
        while (line < wanted && at < text.size()) {
            const QChar c = text.at(at++);
            if (c == u'\r' && at < text.size() && text.at(at) == u'\n')
                ++at;
            if (c == u'\n' || c == u'\r')
                ++line;
        }
        out.push_back(at);
    }
    return out;
}
} // namespace

void MarkDownView::_render()
{
    m_frame->stop();
    m_lastRenderMs = Clock::monotonicMs();

    // Streaming only appends, and in CommonMark only the last top-level block can still
    // change when text is appended, so only it and what follows are parsed again. A table
    // can also still take the line after it as a row, so a table before the last block is
    // parsed again too. Link reference definitions reach across blocks: a text that may
    // hold one is parsed whole.
    size_t keep = 0;
    std::vector<MdNode> blocks;
    std::vector<int> lines;
    const bool appended = !m_stale && !m_blocks.empty() && m_text.startsWith(m_renderedText) &&
                          !m_text.contains(QLatin1String("]:"));
    if (appended) {
        keep = m_blocks.size() - 1;
        if (keep > 0 && m_blocks[keep - 1].type == MdNode::Type::table)
            --keep;
        const qsizetype from = m_blockOffsets[keep];
        blocks = std::move(parseMarkdown(m_text.mid(from), &lines).children);
        m_blockOffsets.resize(keep);
        for (qsizetype offset : lineOffsets(m_text, from, 1, lines))
            m_blockOffsets.push_back(offset);
    } else {
        blocks = std::move(parseMarkdown(m_text, &lines).children);
        m_blockOffsets = lineOffsets(m_text, 0, 1, lines);
    }
    // The leading blocks that came out as before keep their widgets.
    size_t same = keep;
    while (same < m_blocks.size() && same - keep < blocks.size() && same < m_widgets.size() &&
           m_blocks[same] == blocks[same - keep])
        ++same;
    m_blocks.resize(keep);
    std::move(blocks.begin(), blocks.end(), std::back_inserter(m_blocks));

    while (m_widgets.size() > same) {
        // Later, not now: the click that led here may still be running inside the widget.
        QWidget *old = m_widgets.back();
        m_widgets.pop_back();
        m_layout->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    const MarkdownBlockBuilder builder(m_options);
    for (size_t i = same; i < m_blocks.size(); ++i) {
        QWidget *w = builder.build(m_blocks[i]);
        m_layout->addWidget(w);
        m_widgets.push_back(w);
    }
    const int margin = m_blocks.empty() ? 0 : MarkdownStyle::blockSpace;
    m_layout->setContentsMargins(0, margin, 0, margin);
    m_renderedText = m_text;
    m_stale = false;
    Q_EMIT rendered();
}

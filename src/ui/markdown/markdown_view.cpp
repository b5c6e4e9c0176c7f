#include "ui/markdown/markdown_view.h"

#include "base/clock.h"
#include "base/durations.h"
#include "ui/markdown/markdown_block_builder.h"
#include "ui/markdown/markdown_style.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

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

namespace {
constexpr size_t kGroupSize = 32;
constexpr qint64 kLongestFrameMs = 100;
} // namespace

void MarkDownView::setText(const QString &text)
{
    if (text.size() == m_text.size() && text == m_text)
        return;
    m_text = text;
    m_stale = true;
    if (m_frame->isActive())
        return;
    // A frame waits twice what the last one cost, so a long reply streaming fast leaves the
    // UI thread free half the time; but never long, or the text piling up meanwhile would
    // make the next frame cost more still.
    const qint64 minimum = Durations::markdownFrame.count();
    const qint64 frame = minimum > 0 ? std::clamp(2 * m_lastCostMs, minimum, kLongestFrameMs) : 0;
    const qint64 since = Clock::monotonicMs() - m_lastRenderMs;
    if (since >= frame)
        _render();
    else
        m_frame->start(int(frame - since));
}

bool MarkDownView::hasPendingText() const { return m_stale; }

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
    m_rebuildAll = true; // every block is rebuilt
    m_stale = true;
    _render();
}

void MarkDownView::_append(QWidget *block)
{
    // Block i stands in group i / kGroupSize. A full group is laid out as one item whose
    // height its layout keeps, so an update walks the groups and the last group's blocks.
    if (m_widgets.size() % kGroupSize == 0) {
        auto *group = new QWidget(this);
        auto *column = new QVBoxLayout(group);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(m_layout->spacing());
        m_layout->insertWidget(int(m_groups.size()), group);
        m_groups.push_back(group);
    }
    m_groups.back()->layout()->addWidget(block);
    m_widgets.push_back(block);
}

void MarkDownView::_removeLast()
{
    // Later, not now: the click that led here may still be running inside the widget.
    QWidget *old = m_widgets.back();
    m_widgets.pop_back();
    m_groups.back()->layout()->removeWidget(old);
    old->hide();
    old->deleteLater();
    if (m_widgets.size() % kGroupSize == 0) {
        QWidget *group = m_groups.back();
        m_groups.pop_back();
        m_layout->removeWidget(group);
        group->hide();
        group->deleteLater();
    }
}

QString MarkDownView::shownText() const
{
    if (m_text.size() <= shownLimit)
        return m_text;
    // Never half a surrogate pair.
    qsizetype cut = shownLimit;
    if (cut > 0 && m_text.at(cut - 1).isHighSurrogate())
        --cut;
    return m_text.left(cut);
}

void MarkDownView::_render()
{
    m_frame->stop();
    m_lastRenderMs = Clock::monotonicMs();
    m_stale = false;

    std::vector<MdNode> replaced;
    size_t first = m_stream.update(shownText(), &replaced);
    const std::vector<MdNode> &blocks = m_stream.blocks();
    const MarkdownBlockBuilder builder(m_options);
    if (std::exchange(m_rebuildAll, false))
        first = 0;
    else if (first + 1 == m_widgets.size() && first < blocks.size() && replaced.size() == 1 &&
             builder.extend(m_widgets[first], replaced.front(), blocks[first]))
        ++first; // the growing paragraph took the new text in place

    while (m_widgets.size() > first)
        _removeLast();
    for (size_t i = first; i < blocks.size(); ++i)
        _append(builder.build(blocks[i]));
    if (m_text.size() > shownLimit && !m_cutNotice) {
        m_cutNotice = new QLabel(QStringLiteral("内容过长，仅显示前 %1 个字符").arg(shownLimit), this);
        m_cutNotice->setTextFormat(Qt::PlainText);
        m_cutNotice->setStyleSheet(QStringLiteral("color: #999999; font-size: 13px;"));
        m_layout->addWidget(m_cutNotice);
    }
    if (m_cutNotice)
        m_cutNotice->setVisible(m_text.size() > shownLimit);
    const int margin = blocks.empty() ? 0 : MarkdownStyle::blockSpace;
    m_layout->setContentsMargins(0, margin, 0, margin);
    // Measured when the loop comes back to this view's turn, after the layout it posted.
    const qint64 started = m_lastRenderMs;
    QMetaObject::invokeMethod(this, [this, started] { m_lastCostMs = Clock::monotonicMs() - started; },
                              Qt::QueuedConnection);
    Q_EMIT rendered();
}

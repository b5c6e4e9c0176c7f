#include "ui/markdown/markdown_table_view.h"

#include "base/durations.h"
#include "ui/markdown/markdown_style.h"
#include "ui/markdown/markdown_text_block.h"
#include "ui/widgets/layout_now.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>
#include <QTimer>
#include <QtMath>

#include <algorithm>
#include <limits>
#include <map>
#include <utility>

namespace {
// Cells wrap beyond this width; narrower tables keep every cell on its lines.
constexpr int kMaxTableWidth = 900;
// A row's height before any is known: one line of cell text and its padding.
constexpr qreal kRowGuess = 31;

QTextTable *tableOf(const MarkdownTextBlock *block)
{
    const QList<QTextFrame *> frames = block->document()->rootFrame()->childFrames();
    return frames.isEmpty() ? nullptr : qobject_cast<QTextTable *>(frames.front());
}

// What the table's frame adds to its columns, as this Qt lays it out: a column's width beyond
// its text, the table's width beyond its columns, its height beyond its rows (drawn once
// where two chunks meet).
struct Frame {
    qreal cell = 0;
    qreal across = 0;
    int down = 0;
};

const Frame &frameOf(int columns)
{
    static std::map<int, Frame> known;
    auto it = known.find(columns);
    if (it != known.end())
        return it->second;
    constexpr qreal kProbe = 100;
    const auto height = [columns](int rows, qreal *cell, qreal *across) {
        QTextDocument doc;
        doc.setDocumentMargin(0);
        QTextTableFormat format = MarkdownTableView::tableFormat();
        format.setColumnWidthConstraints(QList<QTextLength>(columns, QTextLength(QTextLength::FixedLength, kProbe)));
        QTextTable *table = QTextCursor(&doc).insertTable(rows, columns, format);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                QTextTableCell at = table->cellAt(r, c);
                MarkdownTableView::formatCell(at, false);
            }
        }
        doc.setTextWidth(kProbe * (columns + 1));
        if (cell)
            *cell = kProbe - doc.documentLayout()->blockBoundingRect(table->cellAt(0, 0).firstCursorPosition().block()).width();
        if (across)
            *across = doc.idealWidth() - kProbe * columns;
        return qCeil(doc.size().height());
    };
    Frame frame;
    frame.down = 2 * height(1, &frame.cell, &frame.across) - height(2, nullptr, nullptr);
    return known.emplace(columns, frame).first->second;
}

// The widths of columns that need at least `least` and at most `natural` in `room`, shared
// as this Qt shares the width among the columns of a table (in its 1/64 px units).
std::vector<qreal> share(const std::vector<qreal> &least, const std::vector<qreal> &natural, qreal room)
{
    const auto units = [](qreal px) { return qint64(qRound64(px * 64)); };
    std::vector<qint64> widths;
    qint64 remaining = units(room);
    for (qreal w : least) {
        widths.push_back(units(w));
        remaining -= widths.back();
    }
    qint64 last = remaining;
    while (remaining > 0) {
        for (size_t c = 0; c < widths.size(); ++c) {
            const auto left = qint64(widths.size() - c);
            const qint64 w = std::min(units(natural[c]) - widths[c], remaining / left);
            widths[c] += w;
            remaining -= w;
        }
        if (remaining == last)
            break;
        last = remaining;
    }
    std::vector<qreal> out;
    for (qint64 w : widths)
        out.push_back(qreal(w) / 64);
    return out;
}
} // namespace

QTextTableFormat MarkdownTableView::tableFormat()
{
    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderBrush(MarkdownStyle::tableBorderColor());
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(0);
    format.setMargin(0);
    return format;
}

void MarkdownTableView::formatCell(QTextTableCell &cell, bool header)
{
    QTextTableCellFormat format = cell.format().toTableCellFormat();
    format.setLeftPadding(8);
    format.setRightPadding(8);
    format.setTopPadding(4);
    format.setBottomPadding(4);
    if (header)
        format.setBackground(MarkdownStyle::tableHeaderColor());
    cell.setFormat(format);
}

MarkdownTableView::MarkdownTableView(QWidget *parent)
    : QScrollArea(parent), m_sheet(new QWidget), m_steps(new QTimer(this))
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    // Inside a message, which the keys reach through its list; a click gives it the arrows.
    setFocusPolicy(Qt::ClickFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral(
        "QScrollArea { background: transparent; }"
        "QScrollBar:horizontal { height: 6px; background: transparent; margin: 0; }"
        "QScrollBar::handle:horizontal { background: rgba(255, 255, 255, 60); border-radius: 3px; min-width: 30px; }"
        "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; }"
        "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: transparent; }"));
    m_sheet->setAttribute(Qt::WA_TranslucentBackground);
    setWidget(m_sheet);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_steps->setSingleShot(true);
    m_steps->setInterval(0);
    connect(m_steps, &QTimer::timeout, this, [this] { _work(Durations::markdownTableBudget.count()); });
}

std::vector<qreal> MarkdownTableView::_columnsAt(MarkdownTextBlock *block, qreal textWidth) const
{
    QTextDocument *doc = block->document();
    QTextTable *table = tableOf(block);
    doc->setPageSize(QSizeF(0, 0)); // laid out once, below
    QTextTableFormat format = table->format();
    if (!format.columnWidthConstraints().isEmpty()) {
        format.clearColumnWidthConstraints();
        table->setFormat(format);
    }
    doc->setTextWidth(textWidth);
    const qreal cell = frameOf(table->columns()).cell;
    std::vector<qreal> out;
    for (int c = 0; c < table->columns(); ++c)
        out.push_back(doc->documentLayout()->blockBoundingRect(table->cellAt(0, c).firstCursorPosition().block()).width() + cell);
    // Laid out at the table's columns later, in one layout.
    doc->setPageSize(QSizeF(0, 0));
    return out;
}

void MarkdownTableView::_columns()
{
    // The chunks measured so far: the others join as they are measured.
    const size_t columns = m_blocks.empty() ? 0 : size_t(tableOf(m_blocks.front())->columns());
    std::vector<qreal> natural(columns, 0), least(columns, 0);
    for (const Needs &needs : m_needs)
        for (size_t c = 0; c < needs.natural.size(); ++c)
            natural[c] = std::max(natural[c], needs.natural[c]);
    const qreal across = columns ? frameOf(int(columns)).across : 0;
    qreal ideal = across;
    for (qreal w : natural)
        ideal += w;
    m_wraps = ideal > kMaxTableWidth;
    if (!m_wraps) {
        m_widths = natural;
        m_width = std::min(qCeil(ideal) + 1, kMaxTableWidth);
        return;
    }
    // Wrapping takes every column's narrowest width, which only a wrapping table asks for.
    for (const Needs &needs : m_needs)
        for (size_t c = 0; c < needs.least.size(); ++c)
            least[c] = std::max(least[c], needs.least[c]);
    m_widths = share(least, natural, kMaxTableWidth - across);
    m_width = kMaxTableWidth;
}

bool MarkdownTableView::_isLaidOut(size_t chunk) const
{
    const Laid &laid = m_laid[chunk];
    return laid.width == m_width && laid.widths == m_widths;
}

bool MarkdownTableView::_needsLayout(size_t chunk) const
{
    // Unwrapped rows keep their heights whatever the columns' widths: a chunk laid out once
    // takes new widths when it is next drawn or touched. Wrapped ones may change their
    // heights, which the table's height needs.
    return m_laid[chunk].height == 0 || (m_wraps && !_isLaidOut(chunk));
}

void MarkdownTableView::_layOut(size_t chunk)
{
    Laid &laid = m_laid[chunk];
    if (laid.height > 0 && _isLaidOut(chunk))
        return;
    MarkdownTextBlock *block = m_blocks[chunk];
    QTextDocument *doc = block->document();
    QTextTable *table = tableOf(block);
    QTextTableFormat format = table->format();
    QList<QTextLength> constraints;
    for (qreal w : m_widths)
        constraints.append(QTextLength(QTextLength::FixedLength, w));
    format.setColumnWidthConstraints(constraints);
    doc->setPageSize(QSizeF(0, 0)); // one layout, at the width below
    table->setFormat(format);
    doc->setTextWidth(m_width);
    laid = {m_widths, m_width, qCeil(doc->size().height())};
}

std::vector<size_t> MarkdownTableView::_order() const
{
    // The chunks in view and the new ones first, then outwards from the first in view (or from
    // the change, with none in view).
    std::vector<size_t> order(m_blocks.size());
    std::vector<bool> first(m_blocks.size());
    size_t from = m_changed;
    bool seen = false;
    // What of the table is in view, asked once: each chunk's own region would walk the list.
    const QRect inView = isVisible() ? viewport()->visibleRegion().boundingRect() : QRect();
    for (size_t i = 0; i < m_blocks.size(); ++i) {
        order[i] = i;
        MarkdownTextBlock *block = m_blocks[i];
        const bool shown = block->isVisible() && inView.intersects(QRect(block->mapTo(viewport(), QPoint()), block->size()));
        first[i] = shown || m_laid[i].height == 0;
        if (shown && !seen) {
            from = i;
            seen = true;
        }
    }
    const auto distance = [from](size_t i) { return i > from ? i - from : from - i; };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (first[a] != first[b])
            return bool(first[a]);
        return distance(a) < distance(b);
    });
    return order;
}

bool MarkdownTableView::_pending() const
{
    for (size_t i = 0; i < m_blocks.size(); ++i)
        if (m_needs[i].natural.empty() || (m_wraps && m_needs[i].least.empty()) || _needsLayout(i))
            return true;
    return false;
}

bool MarkdownTableView::isLayingOut() const { return m_layingOut; }

void MarkdownTableView::finishLayout()
{
    if (isLayingOut())
        _work(std::numeric_limits<qint64>::max());
}

void MarkdownTableView::_work(qint64 budgetMs)
{
    m_steps->stop();
    QElapsedTimer clock;
    clock.start();
    bool worked = false;
    const auto more = [&] { return !worked || clock.elapsed() < budgetMs; };
    const std::vector<size_t> order = _order();
    // What the columns need comes first: a layout at columns about to change is wasted. A
    // measurement lays the chunk out at other widths, which its next layout undoes.
    for (size_t i : order) {
        if (m_needs[i].natural.empty() && more()) {
            m_needs[i].natural = _columnsAt(m_blocks[i], -1);
            m_laid[i].width = 0;
            worked = true;
        }
    }
    _columns();
    if (m_wraps) {
        for (size_t i : order) {
            if (m_needs[i].least.empty() && more()) {
                m_needs[i].least = _columnsAt(m_blocks[i], 1); // every column at its narrowest
                m_laid[i].width = 0;
                worked = true;
            }
        }
        _columns();
    }
    for (size_t i : order) {
        if (_needsLayout(i) && more()) {
            _layOut(i);
            worked = true;
        }
    }
    _place();
    const bool was = std::exchange(m_layingOut, _pending());
    if (m_layingOut)
        m_steps->start();
    else if (was)
        Q_EMIT laidOut();
}

void MarkdownTableView::setChunks(size_t first, const std::vector<MarkdownTextBlock *> &chunks)
{
    // Later, not now: the click that led here may still be running inside the block.
    for (size_t i = first; i < m_blocks.size(); ++i) {
        m_blocks[i]->hide();
        m_blocks[i]->deleteLater();
    }
    m_blocks.resize(first);
    m_needs.resize(first);
    m_laid.resize(first);
    for (MarkdownTextBlock *block : chunks) {
        block->setParent(m_sheet);
        block->installEventFilter(this);
        connect(block, &MarkdownTextBlock::changed, this, [this, block] { _changed(block); });
        m_blocks.push_back(block);
    }
    m_needs.resize(m_blocks.size());
    m_laid.resize(m_blocks.size());
    m_changed = first;
    _work(Durations::markdownTableBudget.count());
}

void MarkdownTableView::_changed(MarkdownTextBlock *block)
{
    // A picture arrived in a cell: the chunk is measured and laid out again, on the next turn
    // (more may come meanwhile).
    const auto it = std::find(m_blocks.begin(), m_blocks.end(), block);
    if (it == m_blocks.end())
        return; // taken out
    const auto chunk = size_t(it - m_blocks.begin());
    m_needs[chunk] = {};
    m_laid[chunk] = {};
    m_layingOut = true;
    m_steps->start();
}

void MarkdownTableView::_place()
{
    const int down = m_blocks.empty() ? 0 : frameOf(tableOf(m_blocks.front())->columns()).down;
    // A chunk not yet laid out stands at the rows' mean height so far.
    int rows = 0;
    int height = 0;
    for (size_t i = 0; i < m_blocks.size(); ++i) {
        if (m_laid[i].height > 0) {
            rows += tableOf(m_blocks[i])->rows();
            height += m_laid[i].height - down;
        }
    }
    const qreal rowHeight = rows > 0 ? qreal(height) / rows : kRowGuess;
    int y = 0;
    for (size_t i = 0; i < m_blocks.size(); ++i) {
        MarkdownTextBlock *block = m_blocks[i];
        const int laid = m_laid[i].height > 0 ? m_laid[i].height : qCeil(rowHeight * tableOf(block)->rows()) + down;
        block->setFixedSize(m_width, laid + 1);
        block->move(0, y);
        block->show();
        y += laid - down;
    }
    const QSize size(m_width, y + down + 1);
    m_sheet->setFixedSize(size);
    if (size != m_tableSize) {
        m_tableSize = size;
        updateGeometry();
        // The sheet has its new height now: so must the view, or a frame clips its last row.
        layOutNow(this);
    }
}

bool MarkdownTableView::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Paint:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::ToolTip: {
        const auto it = std::find(m_blocks.begin(), m_blocks.end(), watched);
        if (it == m_blocks.end())
            break;
        const size_t chunk = size_t(it - m_blocks.begin());
        const int height = m_laid[chunk].height;
        _layOut(chunk);
        // Not in the middle of its paint: the chunks below move on the next turn.
        if (m_laid[chunk].height != height) {
            m_layingOut = true;
            m_steps->start();
        }
        break;
    }
    default:
        break;
    }
    return QScrollArea::eventFilter(watched, event);
}

int MarkdownTableView::heightForWidth(int width) const
{
    const int bar = m_tableSize.width() > width ? horizontalScrollBar()->sizeHint().height() + 4 : 0;
    return m_tableSize.height() + bar;
}

QSize MarkdownTableView::sizeHint() const { return QSize(m_tableSize.width(), heightForWidth(width())); }

QSize MarkdownTableView::minimumSizeHint() const { return QSize(16, heightForWidth(width())); }

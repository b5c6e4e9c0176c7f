#include "ui/markdown/markdown_text_block.h"

#include "ui/image_cache.h"
#include "ui/markdown/markdown_selection.h"
#include "ui/markdown/markdown_view.h"
#include "ui/widgets/custom_context_menu.h"
#include "ui/widgets/drag_edge_scroll.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextTable>
#include <QToolTip>
#include <QtMath>

#include <algorithm>

namespace {
// An image inside a line is drawn at most this large.
constexpr QSizeF kMaxInlineImage(320, 240);
// The character property that marks an image's placeholder with the image's number.
constexpr int kImageId = QTextFormat::UserProperty + 1;
// The block property of a piece of a long paragraph that goes on from the block before.
constexpr int kContinues = QTextFormat::UserProperty + 2;

// Resources come from insertImage only: nothing named in the text is read from disk.
class SealedDocument final : public QTextDocument
{
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

// The table a document of a table's rows holds, else null.
QTextTable *tableIn(const QTextDocument *document)
{
    const QList<QTextFrame *> frames = document->rootFrame()->childFrames();
    return frames.isEmpty() ? nullptr : qobject_cast<QTextTable *>(frames.front());
}

// The text between two positions as the user reads it: a long paragraph's pieces joined,
// line breaks as newlines, a table's cells apart by tabs and its rows by newlines, images
// left out.
QString plainText(const QTextDocument *document, int from, int to)
{
    QString out;
    const QTextTable *table = tableIn(document);
    int row = -1;
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() <= to; block = block.next()) {
        if (table) {
            const QTextTableCell cell = table->cellAt(block.position());
            if (!cell.isValid())
                continue; // the empty lines around the table
            if (row >= 0)
                out += cell.row() == row ? QLatin1Char('\t') : QLatin1Char('\n');
            row = cell.row();
        } else if (block.position() > from && !block.blockFormat().boolProperty(kContinues)) {
            out += QLatin1Char('\n');
        }
        const int start = std::max(from, block.position());
        const int end = std::min(to, block.position() + block.length() - 1);
        if (end > start)
            out += block.text().mid(start - block.position(), end - start);
    }
    out.replace(QChar::LineSeparator, QLatin1Char('\n'));
    out.replace(QChar::Nbsp, QLatin1Char(' '));
    out.remove(QChar::ObjectReplacementCharacter);
    return out;
}

} // namespace

namespace {
// Blocks that hold a document they could write again. Past twice this many, the ones asked
// for longest ago let theirs go: more than a window ever shows, so what is drawn stays held.
constexpr size_t kHeldDocuments = 256;
// The longest text a block writes again when asked: a few pieces of a long paragraph.
constexpr int kLongestWrittenAgain = 16'000;
std::vector<MarkdownTextBlock *> &heldDocuments()
{
    static std::vector<MarkdownTextBlock *> held;
    return held;
}
quint64 useCount = 0;
} // namespace

MarkdownTextBlock::MarkdownTextBlock(QWidget *parent) : MarkdownPlainWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Growing taller leaves what is drawn as it is: a long paragraph built part after part
    // paints only what each part adds.
    setAttribute(Qt::WA_StaticContents);
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true); // the pointer changes over anchors
    setCursor(Qt::IBeamCursor);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

MarkdownTextBlock::~MarkdownTextBlock()
{
    if (m_inPool)
        std::erase(heldDocuments(), this);
}

QTextDocument *MarkdownTextBlock::document() const
{
    if (!m_document)
        const_cast<MarkdownTextBlock *>(this)->_write();
    m_used = ++useCount;
    if (!m_writers.empty() && !m_inPool) {
        m_inPool = true;
        heldDocuments().push_back(const_cast<MarkdownTextBlock *>(this));
        if (heldDocuments().size() > 2 * kHeldDocuments)
            _letOldestGo();
    }
    return m_document;
}

void MarkdownTextBlock::_write()
{
    m_document = new SealedDocument(this);
    m_document->setDocumentMargin(0);
    m_document->setUndoRedoEnabled(false);
    // Made now: without a layout the document tells nobody of changes, its highlighter neither.
    // A null page defers laying out until a width is given: writing it costs no layout.
    m_document->documentLayout();
    m_document->setPageSize(QSizeF(0, 0));
    if (m_writers.empty())
        return;
    m_anchors.clear();
    m_images = 0;
    for (const Writer &writer : m_writers) {
        QTextCursor cursor(m_document); // as each was given it: a new one at the end
        cursor.movePosition(QTextCursor::End);
        writer(*this, cursor);
    }
}

void MarkdownTextBlock::setWriter(Writer writer)
{
    m_writers.assign(1, std::move(writer));
    if (m_ownSelection)
        m_ownSelection->clear();
    m_highlight = {0, 0};
    delete std::exchange(m_document, nullptr);
    contentChanged();
}

void MarkdownTextBlock::extend(Writer append, Writer writer)
{
    // Text appended changes the last line it had and what comes after; the lines above stay.
    int changedFrom = 0;
    if (m_document) {
        if (m_document->textWidth() == width())
            changedFrom = _lastLineTop();
        QTextCursor cursor(m_document);
        cursor.movePosition(QTextCursor::End);
        append(*this, cursor);
    }
    if (writer)
        m_writers.assign(1, std::move(writer));
    else
        m_writers.push_back(std::move(append));
    _changed(QRect(0, changedFrom, width(), std::max(0, height() - changedFrom)));
}

int MarkdownTextBlock::_lastLineTop() const
{
    const QTextBlock last = m_document->lastBlock();
    const QTextLayout *layout = last.layout();
    if (!layout || layout->lineCount() == 0)
        return 0;
    const QRectF block = m_document->documentLayout()->blockBoundingRect(last);
    return std::max(0, qFloor(block.top() + layout->lineAt(layout->lineCount() - 1).y()));
}

bool MarkdownTextBlock::_canLetGo() const
{
    // Images would load again; a press or the focus is the user's (a selection is kept by
    // position). A long text, written and laid out again at once, would hold the window: its
    // block keeps it.
    return m_document && !m_writers.empty() && m_images == 0 && m_pressedAnchor < 0 && !hasFocus() &&
           m_document->characterCount() <= kLongestWrittenAgain;
}

void MarkdownTextBlock::_letGo()
{
    const qreal width = m_document->textWidth();
    m_kept = width != 0 ? Shape{width, m_document->idealWidth(), m_document->size().height()} : Shape{};
    delete std::exchange(m_document, nullptr);
}

void MarkdownTextBlock::_letOldestGo()
{
    std::vector<MarkdownTextBlock *> &held = heldDocuments();
    std::sort(held.begin(), held.end(), [](const MarkdownTextBlock *a, const MarkdownTextBlock *b) { return a->m_used > b->m_used; });
    const auto gone = std::partition(held.begin() + kHeldDocuments, held.end(),
                                     [](const MarkdownTextBlock *b) { return b->m_document && !b->_canLetGo(); });
    for (auto it = gone; it != held.end(); ++it) {
        (*it)->m_inPool = false;
        if ((*it)->m_document)
            (*it)->_letGo();
    }
    held.erase(gone, held.end());
}

void MarkdownTextBlock::continueParagraph(QTextCursor &cursor, const QTextCharFormat &format)
{
    QTextBlockFormat block = cursor.blockFormat();
    block.setProperty(kContinues, true);
    cursor.insertBlock(block, format);
}

QString MarkdownTextBlock::toPlainText() const
{
    const QTextDocument *doc = document();
    return plainText(doc, 0, doc->characterCount() - 1);
}

int MarkdownTextBlock::_resolved(int position) const
{
    const int end = document()->characterCount() - 1;
    return position < 0 ? end : std::min(position, end);
}

QString MarkdownTextBlock::textBetween(int from, int to) const
{
    if (from == to)
        return {};
    const int a = _resolved(from);
    const int b = _resolved(to);
    return a < b ? plainText(document(), a, b) : QString();
}

QString MarkdownTextBlock::selectedText() const { return textBetween(m_highlight.first, m_highlight.second); }

void MarkdownTextBlock::setHighlight(int from, int to)
{
    if (m_highlight == std::pair(from, to))
        return;
    m_highlight = {from, to};
    update();
}

MarkdownSelection &MarkdownTextBlock::selection()
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *view = qobject_cast<MarkDownView *>(w))
            return view->selection();
    if (!m_ownSelection)
        m_ownSelection = std::make_unique<MarkdownSelection>(this);
    return *m_ownSelection;
}

void MarkdownTextBlock::addAnchor(int from, int to, std::function<void()> action)
{
    if (to > from)
        m_anchors.push_back({from, to, std::move(action)});
}

void MarkdownTextBlock::contentChanged() { _changed(rect()); }

void MarkdownTextBlock::_changed(const QRect &drawnAgain)
{
    m_heights.fill({-1, 0});
    m_kept = {};
    updateGeometry();
    update(drawnAgain);
    Q_EMIT changed();
}

void MarkdownTextBlock::resizeEvent(QResizeEvent *event)
{
    // Only text grown by appending keeps its lines where they were when it grows taller: a
    // narrower or wider block wraps anew, and a table's rows are laid out at columns set
    // from outside, then placed at their new height.
    if (event->size().width() != event->oldSize().width() || (m_document && tableIn(m_document)))
        update();
}

void MarkdownTextBlock::setTextInteractionFlags(Qt::TextInteractionFlags flags)
{
    m_flags = flags;
    setFocusPolicy(flags & Qt::TextSelectableByMouse ? Qt::ClickFocus : Qt::NoFocus);
    setCursor(flags & Qt::TextSelectableByMouse ? Qt::IBeamCursor : Qt::ArrowCursor);
    if (!(flags & Qt::TextSelectableByMouse))
        m_highlight = {0, 0};
}

void MarkdownTextBlock::insertImage(QTextCursor &cursor, const QString &url, const QString &placeholder,
                                    const QTextCharFormat &format)
{
    QTextCharFormat marked = format;
    const int id = m_images++;
    marked.setProperty(kImageId, id);
    cursor.insertText(placeholder, marked);
    if (ImageCache::isNetworkAddress(url))
        ImageCache::instance().load(url, this, [this, id](const QPixmap &pixmap) { _imageLoaded(id, pixmap); });
}

void MarkdownTextBlock::_imageLoaded(int id, const QPixmap &pixmap)
{
    if (pixmap.isNull())
        return; // the description stays
    // Found by its mark, not by position: an image loaded before may have moved it.
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().property(kImageId) != QVariant(id))
                continue;
            const QString name = QStringLiteral("image:%1").arg(id);
            m_document->addResource(QTextDocument::ImageResource, QUrl(name), pixmap.toImage());
            QTextImageFormat image;
            image.merge(fragment.charFormat());
            image.setObjectType(QTextFormat::ImageObject);
            image.setName(name);
            const QSizeF natural = pixmap.deviceIndependentSize();
            const qreal scale = std::min({1.0, kMaxInlineImage.width() / natural.width(),
                                          kMaxInlineImage.height() / natural.height()});
            image.setWidth(natural.width() * scale);
            image.setHeight(natural.height() * scale);
            const int start = fragment.position();
            const int end = start + fragment.length();
            QTextCursor at(m_document);
            at.setPosition(start);
            at.setPosition(end, QTextCursor::KeepAnchor);
            at.insertText(QString(QChar::ObjectReplacementCharacter), image);
            // The description's characters became one: the anchors after it move up.
            const int removed = end - start - 1;
            for (Anchor &anchor : m_anchors) {
                if (anchor.from >= end)
                    anchor.from -= removed;
                if (anchor.to >= end)
                    anchor.to -= removed;
            }
            contentChanged();
            return;
        }
    }
}

void MarkdownTextBlock::_layOutAt(qreal width) const
{
    QTextDocument *doc = document();
    if (doc->textWidth() != width)
        doc->setTextWidth(width);
}

int MarkdownTextBlock::heightForWidth(int width) const
{
    // Layouts ask at more than one width (the column, the natural width); each answer is kept.
    for (const auto &[w, h] : m_heights)
        if (w == width)
            return h;
    // Between the widest line and the width it is laid out at, every line keeps its breaks:
    // no need to lay it out again (nor back, to draw it). Tables size their columns by the
    // width, so they are always laid out.
    // A document let go keeps the answer: nothing but these lines needs writing it again.
    const qreal shown = m_document ? m_document->textWidth() : m_kept.width;
    const bool sameLines = shown > 0 && width <= shown &&
                           width >= qCeil(m_document ? m_document->idealWidth() : m_kept.ideal) &&
                           (!m_document || m_document->rootFrame()->childFrames().isEmpty());
    if (!sameLines)
        _layOutAt(width);
    const int height = qCeil(m_document ? m_document->size().height() : m_kept.height);
    m_heights[1] = m_heights[0];
    m_heights[0] = {width, height};
    return height;
}

int MarkdownTextBlock::_expectedWidth() const
{
    // The nearest column that has a width, less the margins of the layouts in between: where
    // a new block will most likely be drawn. A wrong guess costs one more layout, no more.
    int margins = 0;
    for (const QWidget *column = parentWidget(); column; column = column->parentWidget()) {
        if (const QLayout *layout = column->layout())
            margins += layout->contentsMargins().left() + layout->contentsMargins().right();
        if (column->testAttribute(Qt::WA_Resized))
            return column->contentsRect().width() - margins;
        margins += column->contentsMargins().left() + column->contentsMargins().right();
    }
    return -1;
}

QSize MarkdownTextBlock::sizeHint() const
{
    // A block never laid out is laid out where it will most likely be drawn; with no column
    // yet, without wrapping. The width it is laid out at is its hint: layouts ask the height
    // for the hinted width, and a hint other than the real width would have every layout
    // above lay out twice.
    if (!m_document && m_kept.width != 0)
        return QSize(qCeil(m_kept.width > 0 ? m_kept.width : m_kept.ideal), qCeil(m_kept.height));
    const QTextDocument *doc = document();
    if (doc->textWidth() == 0) {
        const int width = _expectedWidth();
        _layOutAt(width > 0 ? width : -1);
    }
    const qreal shown = doc->textWidth();
    return QSize(qCeil(shown > 0 ? shown : doc->idealWidth()), qCeil(doc->size().height()));
}

QSize MarkdownTextBlock::minimumSizeHint() const { return QSize(16, 0); }

int MarkdownTextBlock::positionAt(const QPointF &point) const
{
    _layOutAt(width());
    const int position = m_document->documentLayout()->hitTest(point, Qt::FuzzyHit);
    return position >= 0 ? position : (point.y() <= 0 ? 0 : m_document->characterCount() - 1);
}

int MarkdownTextBlock::_anchorAt(const QPointF &point) const
{
    if (!(m_flags & Qt::LinksAccessibleByMouse) || m_anchors.empty())
        return -1;
    _layOutAt(width());
    // The character under the point, as the document's own anchor lookup finds it.
    const int position = m_document->documentLayout()->hitTest(point, Qt::ExactHit);
    if (position < 0)
        return -1;
    const auto after = std::upper_bound(m_anchors.begin(), m_anchors.end(), position,
                                        [](int p, const Anchor &a) { return p < a.from; });
    if (after == m_anchors.begin() || position >= std::prev(after)->to)
        return -1;
    return int(std::prev(after) - m_anchors.begin());
}

bool MarkdownTextBlock::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        // A link's title, when it has one.
        auto *help = static_cast<QHelpEvent *>(event);
        _layOutAt(width());
        const int position = m_document->documentLayout()->hitTest(help->pos(), Qt::ExactHit);
        QString tip;
        if (position >= 0) {
            QTextCursor at(m_document);
            at.setPosition(position + 1 < m_document->characterCount() ? position + 1 : position);
            tip = at.charFormat().toolTip();
        }
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return MarkdownPlainWidget::event(event);
}

void MarkdownTextBlock::paintEvent(QPaintEvent *event)
{
    _layOutAt(width());
    QPainter painter(this);
    painter.setClipRect(event->rect());
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = event->rect();
    context.palette = palette();
    const int from = _resolved(m_highlight.first);
    const int to = _resolved(m_highlight.second);
    if (from < to) {
        // In the focus colours while the focus is in any block of the same selection.
        auto *focused = qobject_cast<MarkdownTextBlock *>(QApplication::focusWidget());
        const QPalette::ColorGroup group = focused && &focused->selection() == &selection() ? QPalette::Active
                                                                                           : QPalette::Inactive;
        QAbstractTextDocumentLayout::Selection selected;
        selected.format.setBackground(palette().brush(group, QPalette::Highlight));
        selected.format.setForeground(palette().brush(group, QPalette::HighlightedText));
        const auto add = [&](int a, int b) {
            selected.cursor = QTextCursor(m_document);
            selected.cursor.setPosition(a);
            selected.cursor.setPosition(b, QTextCursor::KeepAnchor);
            context.selections.append(selected);
        };
        if (const QTextTable *table = tableIn(m_document)) {
            // Cell by cell: a cursor across cells selects their rectangle, not the text between.
            for (QTextBlock b = m_document->findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
                const int a = std::max(from, b.position());
                const int e = std::min(to, b.position() + b.length() - 1);
                if (a < e && table->cellAt(b.position()).isValid())
                    add(a, e);
            }
        } else {
            add(from, to);
        }
    }
    m_document->documentLayout()->draw(&painter, context);
}

namespace {
// The paragraph around `position`, over all the pieces it is laid out in.
std::pair<int, int> paragraphAt(const QTextDocument *document, int position)
{
    const QTextBlock at = document->findBlock(position);
    QTextBlock first = at;
    while (first.blockFormat().boolProperty(kContinues) && first.previous().isValid())
        first = first.previous();
    QTextBlock last = at;
    while (last.next().isValid() && last.next().blockFormat().boolProperty(kContinues))
        last = last.next();
    return {first.position(), last.position() + last.length() - 1};
}
} // namespace

void MarkdownTextBlock::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressedAnchor = _anchorAt(event->position());
    if (!isSelectable()) {
        if (m_pressedAnchor < 0)
            event->ignore();
        return;
    }
    const int position = positionAt(event->position());
    if (m_sinceDoubleClick.isValid() && m_sinceDoubleClick.elapsed() < QApplication::doubleClickInterval()) {
        const auto [from, to] = paragraphAt(m_document, position); // the third click
        selection().select(this, from, to);
        m_sinceDoubleClick.invalidate();
    } else {
        selection().press(this, position, event->modifiers() & Qt::ShiftModifier);
        m_selecting = true;
    }
}

void MarkdownTextBlock::mouseMoveEvent(QMouseEvent *event)
{
    // The press grabbed the mouse: the pointer may be over any block of the message by now.
    if (m_selecting && (event->buttons() & Qt::LeftButton)) {
        selection().dragTo(event->globalPosition().toPoint());
        DragEdgeScroll::dragged(this, event->globalPosition().toPoint());
        return;
    }
    if (_anchorAt(event->position()) >= 0)
        setCursor(Qt::PointingHandCursor);
    else
        setCursor(isSelectable() ? Qt::IBeamCursor : Qt::ArrowCursor);
    event->ignore();
}

void MarkdownTextBlock::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (std::exchange(m_selecting, false))
        DragEdgeScroll::released(this);
    // A click, not the end of a drag, on the anchor it began on.
    const int pressed = std::exchange(m_pressedAnchor, -1);
    if (pressed >= 0 && !(isSelectable() && selection().hasSelection()) && _anchorAt(event->position()) == pressed) {
        // A copy: the action may lead to more anchors here, which would move the one running.
        const std::function<void()> action = m_anchors[size_t(pressed)].action;
        if (action)
            action();
    }
}

void MarkdownTextBlock::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isSelectable()) {
        event->ignore();
        return;
    }
    QTextCursor cursor(m_document);
    cursor.setPosition(positionAt(event->position()));
    cursor.select(QTextCursor::WordUnderCursor);
    selection().select(this, cursor.selectionStart(), cursor.selectionEnd());
    m_pressedAnchor = -1;
    m_selecting = false;
    m_sinceDoubleClick.start();
}

void MarkdownTextBlock::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy))
        selection().copy();
    else if (event->matches(QKeySequence::SelectAll) && isSelectable())
        selection().selectAll();
    else
        event->ignore();
}

void MarkdownTextBlock::contextMenuEvent(QContextMenuEvent *event)
{
    if (!isSelectable()) {
        event->ignore();
        return;
    }
    // Not exec(): a reply streaming meanwhile may replace this block, and the menu goes
    // with it.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    styleTextMenu(menu);
    QAction *copy = menu->addAction(QStringLiteral("复制"), this, [this] { selection().copy(); });
    copy->setEnabled(selection().hasSelection());
    menu->addAction(QStringLiteral("全选"), this, [this] { selection().selectAll(); });
    menu->popup(event->globalPos());
}

void MarkdownTextBlock::focusInEvent(QFocusEvent *event)
{
    selection().redraw(); // in the focus colours
    QWidget::focusInEvent(event);
}

void MarkdownTextBlock::focusOutEvent(QFocusEvent *event)
{
    // Selecting elsewhere ends the selection; its own menu, another window, or another block
    // of the same message (which goes on with it) does not.
    auto *next = qobject_cast<MarkdownTextBlock *>(QApplication::focusWidget());
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        selection().redraw(); // in the colours without focus
    else if (!next || &next->selection() != &selection())
        selection().clear();
    QWidget::focusOutEvent(event);
}

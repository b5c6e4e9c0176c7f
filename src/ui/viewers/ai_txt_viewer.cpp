/*
 * Shows the controller's text as a run of pieces (spans), highlights every piece equal to a
 * keyword, and lets two round buttons step the controller through the hits. A change of isLoading
 * rebuilds the whole document, a change of curIndex or arrowState colours the highlights again,
 * and scrollRequested animates the scroll bar toward the piece with the given key. Each piece is
 * inserted with its key as an anchor name, which is how a key is found in the document again. The
 * buttons' visibility follows the bits of arrowState.
 */
#include "ui/viewers/ai_txt_viewer.h"

#include "base/durations.h"
#include "base/registry.h"
#include "ui/material_icons.h"
#include "ui/viewers/ai_txt_viewer_controller.h"
#include "ui/widgets/shaped_icon_button.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {
const QColor kCurrentHit(0xC4, 0xCE, 0x34);
const QColor kHit(0x02, 0x57, 0xF6);
constexpr int kButton = 40;
constexpr int kEdge = 20;
constexpr int kButtonGap = 15;

ShapedIconButton::Look arrowLook()
{
    ShapedIconButton::Look look;
    look.shape = ShapedIconButton::Shape::circle;
    look.side = kButton;
    look.iconSize = 24;
    look.ground = QColor(0xE0, 0xE0, 0xE0);
    look.hoverGround = QColor(0xF4, 0xF4, 0xF4);
    look.iconColor = QColor(0x29, 0x29, 0x29);
    return look;
}
} // namespace

AiTxtViewer::AiTxtViewer(const QString &url, const QStringList &keywords, QWidget *parent)
    : QWidget(parent), m_url(url), m_keywords(AiTxtViewerController::nonEmpty(keywords)),
      m_controller(Registry::put(new AiTxtViewerController)), m_text(new QTextBrowser(this)),
      m_scroll(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("AiTxtViewer { background: #161518; }"));
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setOpenLinks(false);
    m_text->setStyleSheet(QStringLiteral("QTextBrowser { background: #161518; color: white; }"));
    QFont f = m_text->font();
    f.setPixelSize(14);
    m_text->document()->setDefaultFont(f);
    m_text->document()->setDocumentMargin(12);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_text);

    // Checks the guarded pointer first, so a click does nothing once the shared controller is
    // gone.
    m_up = new ShapedIconButton(MaterialIcons::keyboardArrowUp, [this] {
        if (m_controller)
            m_controller->before();
    }, arrowLook(), this);
    m_down = new ShapedIconButton(MaterialIcons::keyboardArrowDown, [this] {
        if (m_controller)
            m_controller->after();
    }, arrowLook(), this);

    m_scroll->setDuration(int(Durations::viewerScrollAnimation.count()));
    m_scroll->setEasingCurve(QEasingCurve::InOutCubic);
    // Each animation step sets the scroll bar to a pixel offset between the current value and the
    // target from scrollTargetOf.
    connect(m_scroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { m_text->verticalScrollBar()->setValue(v.toInt()); });

    m_controller->isLoading.listen(this, [this] { _rebuild(); });
    m_controller->curIndex.listen(this, [this] { _updateMarks(); });
    m_controller->arrowState.listen(this, [this] { _updateMarks(); });
    connect(m_controller, &AiTxtViewerController::scrollRequested, this, &AiTxtViewer::_scrollTo);
    m_controller->loadText(url, keywords);
    // Builds the view right away from the controller's current state, without waiting for
    // isLoading to change.
    _rebuild();
}

QColor AiTxtViewer::highlightOf(int index) const
{
    // Returns an invalid colour for an index outside spans or for a piece that is no keyword.
    if (!m_controller || index < 0 || index >= m_controller->spans.size())
        return {};
    if (!m_keywords.contains(m_controller->spans[index]))
        return {};
    const int cur = m_controller->curIndex();
    // Example: with hitIndexes [3, 7], curIndex 1 and arrows shown, piece 7 gets kCurrentHit and
    // piece 3 gets kHit; with arrowState 0 both get kHit.
    const bool isCurrent = m_controller->arrowState() != 0 && cur >= 0 && cur < m_controller->hitIndexes.size() &&
                           m_controller->hitIndexes[cur] == index;
    return isCurrent ? kCurrentHit : kHit;
}

void AiTxtViewer::_rebuild()
{
    const bool loading = !m_controller || m_controller->isLoading();
    m_text->setVisible(!loading);
    // Cleared in every case, so a loading view is hidden and empty.
    m_text->clear();
    if (!loading) {
        QTextCursor cursor(m_text->document());
        // Each piece carries its key as an anchor name: a marker without size or text of
        // its own, which also keeps neighbouring pieces in fragments of their own.
        for (qsizetype i = 0; i < m_controller->spans.size(); ++i) {
            QTextCharFormat format;
            // keys.value(i) gives an empty key when keys is shorter than spans; positionOfKey
            // never matches an empty key.
            format.setAnchorNames({m_controller->keys.value(i)});
            cursor.insertText(m_controller->spans[i], format);
        }
        // Highlights go on in a separate pass, the same one that runs when the current hit
        // changes.
        _updateMarks();
    }
    // Placed in every case, so the buttons hide while loading.
    _placeButtons();
}

void AiTxtViewer::_updateMarks()
{
    if (!m_controller || m_controller->isLoading())
        return;
    QTextDocument *doc = m_text->document();
    // Counts positions piece by piece, matching the order in which _rebuild inserted them: with
    // the pieces "ab", "key", "c", the keyword covers positions 2 to 5.
    int offset = 0;
    for (int i = 0; i < m_controller->spans.size(); ++i) {
        const int length = int(m_controller->spans[i].size());
        if (m_keywords.contains(m_controller->spans[i])) {
            QTextCursor c(doc);
            c.setPosition(offset);
            c.setPosition(offset + length, QTextCursor::KeepAnchor);
            QTextCharFormat format;
            format.setBackground(highlightOf(i));
            c.mergeCharFormat(format); // keeps the piece's key
        }
        offset += length;
    }
    _placeButtons();
}

int AiTxtViewer::positionOfKey(const QString &key) const
{
    if (key.isEmpty())
        return -1;
    for (QTextBlock block = m_text->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // Returns the start of the first fragment whose anchor names include the key; -1 when
            // no fragment carries it.
            if (it.fragment().charFormat().anchorNames().contains(key))
                return it.fragment().position();
        }
    }
    return -1;
}

std::optional<int> AiTxtViewer::scrollTargetOf(const QString &key) const
{
    const int position = positionOfKey(key);
    if (position < 0)
        return std::nullopt;
    QTextCursor c(m_text->document());
    c.setPosition(position);
    const QScrollBar *bar = m_text->verticalScrollBar();
    // cursorRect is in viewport coordinates, so adding the scroll value gives the piece's y in the
    // document.
    const int docY = m_text->cursorRect(c).top() + bar->value();
    // Puts the piece a fifth of the way down the view: a piece at y 1000 in a 500 px viewport
    // gives 900, clamped to the scroll bar's range.
    return qBound(bar->minimum(), docY - m_text->viewport()->height() / 5, bar->maximum());
}

void AiTxtViewer::_scrollTo(const QString &key)
{
    // Nothing scrolls while the text is loading or the browser is hidden.
    if (!m_controller || m_controller->isLoading() || !m_text->isVisible())
        return;
    const std::optional<int> target = scrollTargetOf(key);
    if (!target)
        return; // this view was built from other pieces
    // Stopping first makes a new request start from where the scroll bar is now.
    m_scroll->stop();
    m_scroll->setStartValue(m_text->verticalScrollBar()->value());
    m_scroll->setEndValue(*target);
    m_scroll->start();
}

void AiTxtViewer::_placeButtons()
{
    // State 0 hides both buttons, both while loading and without a controller.
    const int state = m_controller && !m_controller->isLoading() ? m_controller->arrowState() : 0;
    const int x = width() - kEdge - kButton;
    const int downY = height() - kEdge - kButton;
    m_down->move(x, downY);
    // The down button sits 20 px in from the bottom right corner and the up button 15 px above it:
    // in a view 600 px high, down is at y 540 and up at y 485.
    m_up->move(x, downY - kButtonGap - kButton);
    m_up->setVisible(state & AiTxtViewerController::kArrowBefore);
    m_down->setVisible(state & AiTxtViewerController::kArrowAfter);
    // Raised so that they stay over the text browser.
    m_up->raise();
    m_down->raise();
}

// Only the buttons need placing here; the layout keeps the browser's size.
void AiTxtViewer::resizeEvent(QResizeEvent *) { _placeButtons(); }

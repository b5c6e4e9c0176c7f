/*
 * Shows the document chosen in the NewHomeChatDrawerController from the Registry in a panel half
 * the parent's width and its full height, sliding on and off the right edge. Title changes
 * re-elide the label, while address and open-state changes queue one rebuild of the viewer, which
 * bodyFor picks from the address. PanelSlide moves the panel toward _targetX; a filter on the
 * parent resizes the panel and, when no slide runs, snaps it to that target. Old viewers are freed
 * with deleteLater, and m_body is a QPointer.
 */
#include "chat/view/chat_doc_preview_widget.h"

#include "base/registry.h"
#include "chat/new_home_chat_drawer_controller.h"
#include "chat/view/new_pc_chat_view.h"
#include "ui/material_icons.h"
#include "ui/plain_tool_tip.h"
#include "ui/viewers/ai_html_viewer.h"
#include "ui/viewers/ai_pdf_viewer.h"
#include "ui/viewers/ai_txt_viewer.h"
#include "ui/widgets/elided_lines.h"
#include "ui/widgets/ink_well_icon.h"
#include "ui/widgets/panel_slide.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QUrl>

namespace {
constexpr int kInset = 16;
constexpr int kIcon = 48;
constexpr int kIconGap = 16;
constexpr int kTitleGap = 15;
constexpr int kCloseSize = 16;
constexpr int kBodyGap = 16;
const QColor kGround(0x16, 0x15, 0x18);
} // namespace

ChatDocPreviewWidget::ChatDocPreviewWidget(QWidget *parent)
    : QWidget(parent), m_drawer(Registry::find<NewHomeChatDrawerController>()), m_icon(new QLabel(this)),
      m_title(new QLabel(this)),
      m_close(new InkWellIcon(MaterialIcons::close, [this] {
          if (m_drawer)
              m_drawer->closeDocument();
      }, kCloseSize, false, 0, Qt::transparent, Qt::white, this)),
      m_slide(new PanelSlide(this, [this] { return QPoint(_targetX(), 0); }))
{
    m_icon->setPixmap(QPixmap(QStringLiteral(":/assets/images/pdf_preview_icon.png"))
                          .scaled(kIcon, kIcon, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_icon->setFixedSize(kIcon, kIcon);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setStyleSheet(QStringLiteral("color: white; font-size: 14px; background: transparent;"));

    if (m_drawer) {
        m_drawer->docTitle.listen(this, [this] { _elideTitle(); });
        m_drawer->docUrl.listen(this, [this] { _scheduleRebuild(); });
        m_drawer->showRightDrawer.listen(this, [this] {
            // Opening or closing both slides the panel and rebuilds, since a viewer exists only
            // while the drawer is open.
            m_slide->slide(true);
            _scheduleRebuild();
        });
    }
    // The panel watches its parent so it can follow the parent's size.
    if (parent)
        parent->installEventFilter(this);
    resize(_panelSize());
    _elideTitle();
    _rebuildBody();
    m_slide->slide(false);
}

ChatDocPreviewWidget::Body ChatDocPreviewWidget::bodyFor(const QString &url)
{
    const QString scheme = QUrl(url).scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        return Body::none;
    if (url.contains(u".pdf", Qt::CaseInsensitive))
        return Body::pdf;
    if (url.contains(u".html", Qt::CaseInsensitive))
        return Body::html;
    if (url.contains(u".txt", Qt::CaseInsensitive))
        return Body::txt;
    return Body::none;
}

void ChatDocPreviewWidget::_scheduleRebuild()
{
    // showDocument changes the address and opens the panel in one go: one rebuild for both.
    if (std::exchange(m_rebuildQueued, true))
        return;
    QMetaObject::invokeMethod(this, [this] {
        // The flag is cleared before rebuilding so a change made during the rebuild queues a new
        // one.
        m_rebuildQueued = false;
        _rebuildBody();
    }, Qt::QueuedConnection);
}

void ChatDocPreviewWidget::_rebuildBody()
{
    if (m_body)
        m_body->deleteLater();
    m_body = nullptr;
    const bool open = m_drawer && m_drawer->showRightDrawer();
    const QString url = m_drawer ? m_drawer->docUrl() : QString();
    // A closed drawer always leaves the body empty, whatever the address.
    switch (open ? bodyFor(url) : Body::none) {
    case Body::pdf:
        // The pdf viewer gets the cited page and the text viewer the cited passages.
        m_body = new AiPdfViewer(url, m_drawer->docPage, this);
        break;
    case Body::html:
        m_body = new AiHtmlViewer(url, this);
        break;
    case Body::txt:
        m_body = new AiTxtViewer(url, m_drawer->docTexts, this);
        break;
    case Body::none:
        break;
    }
    // A viewer made after the panel is shown must be shown explicitly.
    if (m_body)
        m_body->show();
    _place();
    emit bodyChanged();
}

QSize ChatDocPreviewWidget::_panelSize() const
{
    return {NewPcChatView::halfWidthOf(this), parentWidget() ? parentWidget()->height() : height()};
}

void ChatDocPreviewWidget::_place()
{
    const QRect inner = rect().adjusted(kInset, kInset, -kInset, -kInset);
    m_icon->move(inner.topLeft());
    m_close->adjustSize();
    // The close button is right-aligned and centred on the 48px icon row.
    m_close->move(inner.right() + 1 - m_close->width(), inner.top() + (kIcon - m_close->height()) / 2);
    const int titleX = inner.left() + kIcon + kIconGap;
    // For a 600px panel: titleX is 16 + 48 + 16 = 80, the close button sits at 568, and the title
    // gets 568 - 15 - 80 = 473px.
    m_title->setGeometry(titleX, inner.top(), std::max(0, m_close->x() - kTitleGap - titleX), kIcon);
    _elideTitle();
    if (m_body)
        m_body->setGeometry(inner.adjusted(0, kIcon + kBodyGap, 0, 0));
}

void ChatDocPreviewWidget::_elideTitle()
{
    const QString title = m_drawer ? m_drawer->docTitle() : QString();
    m_title->setText(elidedLine(title, m_title->fontMetrics(), m_title->width()));
    setPlainToolTip(m_title, title);
}

int ChatDocPreviewWidget::_targetX() const
{
    const int parentWidth = parentWidget() ? parentWidget()->width() : width();
    const bool open = m_drawer && m_drawer->showRightDrawer();
    // Closed, the target lies a whole window's width past the parent's right edge.
    return open ? parentWidth - width() : parentWidth + window()->width();
}

void ChatDocPreviewWidget::finishSlide() { m_slide->finish(); }

bool ChatDocPreviewWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        resize(_panelSize());
        // A running slide keeps its course; otherwise the panel jumps to its target.
        if (!m_slide->isRunning())
            move(_targetX(), 0);
    }
    return QWidget::eventFilter(watched, event);
}

void ChatDocPreviewWidget::resizeEvent(QResizeEvent *) { _place(); }

void ChatDocPreviewWidget::paintEvent(QPaintEvent *) { QPainter(this).fillRect(rect(), kGround); }

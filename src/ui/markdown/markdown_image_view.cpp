/*
 * Shows a markdown image across the column's width at the image's own aspect ratio, clipped to
 * rounded corners. The constructor starts a load through ImageCache for network addresses and
 * marks any other address failed at once. _onLoaded sets the state from whether the pixmap is
 * null, moves the spinner and the error label, asks for a new layout and repaints. Until the image
 * has loaded, the view keeps a fixed height, taller while loading than after failing.
 */
#include "ui/markdown/markdown_image_view.h"

#include "ui/image_cache.h"
#include "ui/markdown/circular_progress_indicator.h"
#include "ui/widgets/common_image_view.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal kRadius = 12;
constexpr int kLoadingHeight = 120;
constexpr int kFailedHeight = 40;
} // namespace

MarkdownImageView::MarkdownImageView(const QString &url, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), m_url(url), m_onTap(std::move(onTap)),
      m_loading(new CircularProgressIndicator(32, 3, QColor(255, 255, 255, 160), this)),
      m_error(new QLabel(QStringLiteral("图片加载失败"), this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Height-for-width lets the column layout give the view a height that follows its width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    QFont f = m_error->font();
    f.setPixelSize(15);
    m_error->setFont(f);
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 128); background: transparent;"));
    m_error->hide();
    if (ImageCache::isNetworkAddress(url))
        ImageCache::instance().load(url, this, [this](const QPixmap &pm) { _onLoaded(pm); });
    else
        _onLoaded(QPixmap());
    // Children are placed for the current, possibly zero, size. resizeEvent places them again once
    // the layout sizes the view.
    placeChildren();
}

void MarkdownImageView::_onLoaded(const QPixmap &pixmap)
{
    m_image = pixmap;
    // A null pixmap means failed, whether the fetch failed or the address was not a network one.
    m_state = pixmap.isNull() ? State::failed : State::loaded;
    placeChildren();
    updateGeometry();
    update();
}

int MarkdownImageView::heightForWidth(int width) const
{
    if (m_state != State::loaded)
        return m_state == State::loading ? kLoadingHeight : kFailedHeight;
    const QSizeF natural = m_image.deviceIndependentSize();
    // The natural height is scaled by the given width: an 800 × 400 image shown 600 wide gets 300.
    // A zero natural width gives 0 instead of dividing by zero.
    return natural.width() <= 0 ? 0 : qRound(width * natural.height() / natural.width());
}

QSize MarkdownImageView::sizeHint() const
{
    // Before the view has a width, the hint is computed at a width of 400.
    const int w = width() > 0 ? width() : 400;
    return QSize(w, heightForWidth(w));
}

QSize MarkdownImageView::minimumSizeHint() const { return QSize(16, 0); }

void MarkdownImageView::placeChildren()
{
    // The spinner is centred; the error label covers the whole view and centres its own text.
    m_loading->move((width() - m_loading->width()) / 2, (height() - m_loading->height()) / 2);
    m_loading->setVisible(m_state == State::loading);
    m_error->setGeometry(rect());
    m_error->setVisible(m_state == State::failed);
}

void MarkdownImageView::resizeEvent(QResizeEvent *) { placeChildren(); }

void MarkdownImageView::paintEvent(QPaintEvent *)
{
    // Loading and failed views paint nothing themselves; the visible child shows instead.
    if (m_state != State::loaded)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    p.setClipPath(clip);
    paintImageFitted(p, QRectF(rect()), m_image, BoxFit::fill);
}

void MarkdownImageView::mouseReleaseEvent(QMouseEvent *event)
{
    // A tap counts only for a left-button release inside the view, so dragging off and releasing
    // outside does not fire it. Other releases go to QWidget.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap) {
        m_onTap();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

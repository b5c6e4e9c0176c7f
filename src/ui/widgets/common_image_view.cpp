/*
 * Shows one image from the app's resources, a picked file or the network, drawn fitted and rounded
 * inside its left and right margins. The constructor picks a source with sourceOf and sets the
 * state. For files and network it hands ImageCache a callback that lands in _onLoaded. Each state
 * change runs placeChildren, which lays the optional loading and error widgets over the image rect
 * and shows the one that matches. paintEvent draws the loaded picture, or a fallback icon or text
 * when no matching child widget was given; a left click inside the image rect runs onClick.
 */
#include "ui/widgets/common_image_view.h"

#include "ui/image_cache.h"
#include "ui/material_icons.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

// Where `image` lands when fitted into `box`; it may reach past the box (cover).
static QRectF fittedRect(const QRectF &box, const QPixmap &image, BoxFit fit)
{
    const QSizeF src = image.deviceIndependentSize();
    QSizeF target;
    // Example in a 100x100 box with a 200x100 image: cover gives 200x100, spilling 50 past each
    // side; contain gives 100x50; fill stretches to 100x100. scaleDown keeps a 50x40 image at
    // 50x40 but shrinks this one as contain does.
    switch (fit) {
    case BoxFit::fill:
        target = box.size();
        break;
    case BoxFit::cover:
        target = src.scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        break;
    case BoxFit::contain:
        target = src.scaled(box.size(), Qt::KeepAspectRatio);
        break;
    case BoxFit::scaleDown:
        target = (src.width() <= box.width() && src.height() <= box.height()) ? src
                                                                               : src.scaled(box.size(), Qt::KeepAspectRatio);
        break;
    }
    // Centred on the box whatever its size, so a covering image is cropped equally on opposite
    // sides.
    QRectF dest(QPointF(), target);
    dest.moveCenter(box.center());
    return dest;
}

void paintImageFitted(QPainter &painter, const QRectF &box, const QPixmap &image, BoxFit fit)
{
    if (image.isNull() || box.isEmpty())
        return;
    const QRectF dest = fittedRect(box, image, fit);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // IntersectClip keeps any clip the caller already set, such as the rounded path from
    // paintEvent, and narrows it to the box; save and restore undo both afterwards.
    painter.setClipRect(box, Qt::IntersectClip);
    painter.drawPixmap(dest, image, QRectF(QPointF(), image.size()));
    painter.restore();
}

CommonImageView::CommonImageView(const QString &url, CommonImageOptions options, QWidget *parent)
    : QWidget(parent), m_url(url), m_options(std::move(options)), m_source(sourceOf(url, m_options.origin)),
      m_loadingWidget(m_options.loadingWidget), m_errorWidget(m_options.errorWidget)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The view becomes the parent of the given widgets and hides them until placeChildren decides;
    // QPointer turns a field null if its widget is deleted elsewhere.
    for (QWidget *w : {m_loadingWidget.data(), m_errorWidget.data()}) {
        if (w) {
            w->setParent(this);
            w->hide();
        }
    }
    // A fixed size is set only when both sides are given, and the margins widen the widget, not
    // the picture; with one side or none, sizeHint supplies the rest.
    if (m_options.width && m_options.height)
        setFixedSize(*m_options.width + m_options.marginLeft + m_options.marginRight, *m_options.height);
    if (m_options.onClick)
        setCursor(Qt::PointingHandCursor);

    switch (m_source) {
    case Source::none:
        m_state = State::failed;
        // The error callback runs inside the constructor, before the caller has the view in hand.
        if (m_options.onImageLoadErrorCallback)
            m_options.onImageLoadErrorCallback();
        break;
    case Source::asset:
        // Read synchronously from the Qt resource system; a missing resource leaves a null pixmap
        // while the state is still loaded, so nothing is painted.
        m_image = QPixmap(QStringLiteral(":/") + url);
        m_state = State::loaded;
        break;
    case Source::file:
        m_state = State::loading;
        ImageCache::instance().loadPickedFile(url, this, [this](const QPixmap &pm) { _onLoaded(pm); });
        break;
    case Source::network:
        m_state = State::loading;
        ImageCache::instance().load(url, this, [this](const QPixmap &pm) { _onLoaded(pm); });
        break;
    }
    placeChildren();
}

CommonImageView::Source CommonImageView::sourceOf(const QString &url, ImageOrigin origin)
{
    if (url.isEmpty())
        return Source::none;
    // Checked in order: anything starting with http, https included, is network before the assets
    // prefix is tried, and a local path counts only when the origin says the user picked it.
    if (url.startsWith(u"http"))
        return Source::network;
    if (url.startsWith(u"assets"))
        return Source::asset;
    return origin == ImageOrigin::pickedFile ? Source::file : Source::none;
}

void CommonImageView::_onLoaded(const QPixmap &pixmap)
{
    // A null pixmap is what marks a failed load here.
    if (pixmap.isNull()) {
        m_state = State::failed;
        if (m_options.onImageLoadErrorCallback)
            m_options.onImageLoadErrorCallback();
    } else {
        m_image = pixmap;
        m_state = State::loaded;
        if (m_options.onImageLoadSucCallback)
            m_options.onImageLoadSucCallback();
    }
    placeChildren();
    // sizeHint depends on the image's size, which only becomes known now, so the layout is told to
    // ask again.
    updateGeometry();
    update();
}

qreal CommonImageView::effectiveCornerRadius() const
{
    if (m_options.isCircle)
        return m_options.width.value_or(0);
    return m_options.cornerRadius;
}

QSize CommonImageView::sizeHint() const
{
    const int margins = m_options.marginLeft + m_options.marginRight;
    QSize natural = m_image.isNull() ? QSize(0, 0) : m_image.deviceIndependentSize().toSize();
    if (m_options.width && !m_options.height && !natural.isEmpty())
        natural = QSize(*m_options.width, *m_options.width * natural.height() / natural.width());
    return QSize(m_options.width.value_or(natural.width()) + margins, m_options.height.value_or(natural.height()));
}

QRect CommonImageView::imageRect() const
{
    return rect().adjusted(m_options.marginLeft, 0, -m_options.marginRight, 0);
}

void CommonImageView::placeChildren()
{
    // Only network loads show the loading widget; a picked file loads without it.
    const bool showLoading = m_source == Source::network && m_state == State::loading && m_options.showLoadingCircle;
    if (m_loadingWidget) {
        m_loadingWidget->setGeometry(imageRect());
        m_loadingWidget->setVisible(showLoading);
    }
    if (m_errorWidget) {
        m_errorWidget->setGeometry(imageRect());
        m_errorWidget->setVisible(m_state == State::failed);
    }
}

void CommonImageView::resizeEvent(QResizeEvent *) { placeChildren(); }

void CommonImageView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect box = imageRect();
    switch (m_state) {
    case State::loaded: {
        QPainterPath clip;
        const qreal r = effectiveCornerRadius();
        // The corners are the picture's, also where it leaves part of its box empty.
        clip.addRoundedRect(fittedRect(QRectF(box), m_image, m_options.mDefaultBoxFit).intersected(QRectF(box)), r, r);
        p.setClipPath(clip);
        paintImageFitted(p, box, m_image, m_options.mDefaultBoxFit);
        break;
    }
    case State::failed:
        if (!m_errorWidget) {
            // Half the shorter side, kept between 12 and 48: a 60x200 box gives 30, a 200x200 box
            // 48, a 10x10 box 12.
            const int side = qBound(12, qMin(box.width(), box.height()) / 2, 48);
            QRectF icon(0, 0, side, side);
            icon.moveCenter(QRectF(box).center());
            MaterialIcons::draw(p, icon, MaterialIcons::brokenImage, QColor(0xFF, 0xFF, 0xFF, 0x80));
        }
        break;
    case State::loading:
        // Drawn for any loading source, picked files included, when no loading widget was given.
        if (m_options.showLoadingCircle && !m_loadingWidget) {
            QFont f = font();
            f.setPixelSize(15);
            p.setFont(f);
            p.setPen(QColor(255, 255, 255, 128));
            p.drawText(box, Qt::AlignCenter, QStringLiteral("图片加载中"));
        }
        break;
    }
}

void CommonImageView::mouseReleaseEvent(QMouseEvent *event)
{
    // Releases in the margins or with other buttons go to the base class, so a parent can still
    // take them.
    if (m_options.onClick && event->button() == Qt::LeftButton && imageRect().contains(event->position().toPoint())) {
        m_options.onClick();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

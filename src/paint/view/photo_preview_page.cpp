/*
 * A full-page image preview built from the "url" argument, with a ZoomableImageView covering the
 * page. The close icon and a left-button release on the page both navigate back. The download
 * button saves the image under the file name taken from the url. The buttons sit at fixed offsets
 * and are placed again on every resize.
 */
#include "paint/view/photo_preview_page.h"

#include "base/navigator.h"
#include "config/kavri_utils.h"
#include "paint/save_photo_utils.h"
#include "ui/material_icons.h"
#include "ui/widgets/ink_well.h"
#include "ui/widgets/ink_well_icon.h"
#include "ui/widgets/zoomable_image_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
const QColor kGround(0x16, 0x15, 0x18); // the left menu's colour
constexpr int kSquare = 35;

// A square button on a dark ground with a light icon.
class SquareIconButton : public InkWell
{
public:
    // Fixed at 35 px square with a translucent background, so only the rounded box painted below
    // shows.
    SquareIconButton(char16_t icon, std::function<void()> onTap, QWidget *parent)
        : InkWell(std::move(onTap), parent), m_icon(icon)
    {
        setFixedSize(kSquare, kSquare);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), 6, 6);
        // The box turns lighter while hovered, and the 20 px icon is centred in it.
        p.fillPath(box, isHovered() ? QColor(0x3A, 0x3A, 0x3C) : QColor(0x29, 0x29, 0x29));
        QRectF icon(0, 0, 20, 20);
        icon.moveCenter(QRectF(rect()).center());
        MaterialIcons::draw(p, icon, m_icon, QColor(0xF4, 0xF4, 0xF4));
    }

private:
    char16_t m_icon;
};
} // namespace

PhotoPreviewPage::PhotoPreviewPage(const QVariantMap &arguments, QWidget *parent)
    : QWidget(parent), m_url(arguments.value(QStringLiteral("url")).toString()),
      m_image(new ZoomableImageView(m_url, this)),
      m_close(new InkWellIcon(MaterialIcons::close, [] { nav().back(); }, 30, false, 0, Qt::transparent,
                              QColor(0xF4, 0xF4, 0xF4), this)),
      m_save(new SquareIconButton(MaterialIcons::fileDownload, [this] {
          SavePhotoUtils::savePhoto(m_url, KavriUtils::extractFileName(m_url));
      }, this)),
      m_share(new SquareIconButton(MaterialIcons::share, [] {}, this))
{
}

void PhotoPreviewPage::resizeEvent(QResizeEvent *)
{
    m_image->setGeometry(rect());
    m_close->move(15, 10);
    // Both squares sit 30 px above the bottom edge, the second 20 px right of the first. On a 600
    // px tall page they start at y 535, at x 15 and x 70.
    m_save->move(15, height() - 30 - kSquare);
    m_share->move(15 + kSquare + 20, height() - 30 - kSquare);
    // Raised after the image is resized so the buttons stay above it, since the image covers the
    // whole page.
    for (QWidget *w : {static_cast<QWidget *>(m_close), static_cast<QWidget *>(m_save), static_cast<QWidget *>(m_share)})
        w->raise();
}

void PhotoPreviewPage::paintEvent(QPaintEvent *) { QPainter(this).fillRect(rect(), kGround); }

void PhotoPreviewPage::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        nav().back();
}

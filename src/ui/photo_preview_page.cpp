/*
 * Shows one image full-window with a close button at top left and save and share buttons at bottom
 * left. The image view fills the page, and `resizeEvent` places the buttons over it and raises
 * them. Closing and a left-button release that reaches the page itself both go back through the
 * navigator.
 */
#include "ui/photo_preview_page.h"

#include "base/navigator.h"
#include "config/kavri_utils.h"
#include "ui/save_photo_utils.h"
#include "ui/material_icons.h"
#include "ui/shell/hero_transition.h"
#include "ui/widgets/ink_well_icon.h"
#include "ui/widgets/shaped_icon_button.h"
#include "ui/widgets/zoomable_image_view.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
const QColor kGround(0x16, 0x15, 0x18); // the left menu's colour
constexpr int kSquare = 35; // the side of the default ShapedIconButton
} // namespace

// The address comes from the "url" argument. A missing argument gives an empty string, which is
// then passed to the image view and the save action.
PhotoPreviewPage::PhotoPreviewPage(const QVariantMap &arguments, QWidget *parent)
    : QWidget(parent), m_url(arguments.value(QStringLiteral("url")).toString()),
      m_image(new ZoomableImageView(m_url, ImageOrigin::server, this)),
      m_close(new InkWellIcon(MaterialIcons::close, [] { nav().back(); }, 30, false, 0, Qt::transparent,
                              QColor(0xF4, 0xF4, 0xF4), this)),
      m_save(new ShapedIconButton(MaterialIcons::fileDownload, [this] {
          // The file is saved under the name taken from the address.
          SavePhotoUtils::savePhoto(m_url, KavriUtils::extractFileName(m_url));
      }, {}, this)),
      m_share(new ShapedIconButton(MaterialIcons::share, [] {}, {}, this))
{
    // An image tagged with the same address on the opening page flies into place.
    HeroTransition::setTag(m_image, m_url);
}

void PhotoPreviewPage::resizeEvent(QResizeEvent *)
{
    // The image view covers the whole page; the buttons are placed over it by fixed offsets.
    m_image->setGeometry(rect());
    m_close->move(15, 10);
    // The bottom buttons sit 30 pixels above the lower edge: on an 800-pixel page, y = 800 − 30 −
    // 35 = 735. The share button starts at x = 15 + 35 + 20 = 70.
    m_save->move(15, height() - 30 - kSquare);
    m_share->move(15 + kSquare + 20, height() - 30 - kSquare);
    // Raised after every resize so the buttons stay on top of the image view.
    for (QWidget *w : {static_cast<QWidget *>(m_close), static_cast<QWidget *>(m_save), static_cast<QWidget *>(m_share)})
        w->raise();
}

void PhotoPreviewPage::paintEvent(QPaintEvent *) { QPainter(this).fillRect(rect(), kGround); }

void PhotoPreviewPage::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        nav().back();
}

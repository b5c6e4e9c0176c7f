/*
 * Stacks a contained, rounded image view under a delete button in the top-right corner, and ties
 * the button to the shared hover flag. Entering and leaving the tile set the flag, and a listener
 * on the flag shows or hides the button.
 */
#include "ui/widgets/ai_paint_image_view.h"

#include "ui/material_icons.h"
#include "ui/widgets/common_image_view.h"
#include "ui/widgets/shaped_icon_button.h"

namespace {
constexpr int kDeleteSide = 25;
} // namespace

AiPaintImageView::AiPaintImageView(const QString &path, std::shared_ptr<Rx<bool>> isHover,
                                   std::function<void()> onDelete, QWidget *parent)
    : QWidget(parent), m_isHover(std::move(isHover)),
      m_delete(new ShapedIconButton(MaterialIcons::deleteOutline, std::move(onDelete),
                                    {ShapedIconButton::Shape::topRightCorner, kDeleteSide}, this))
{
    CommonImageOptions options;
    options.cornerRadius = 4;
    options.mDefaultBoxFit = BoxFit::contain;
    options.origin = ImageOrigin::pickedFile; // the reference images and feedback pictures chosen here
    m_image = new CommonImageView(path, options, this);
    // Matches the button to the flag's value at construction; the listener below handles later
    // changes.
    m_delete->setVisible(m_isHover->value());
    m_isHover->listen(this, [this] { m_delete->setVisible(m_isHover->value()); });
}

void AiPaintImageView::enterEvent(QEnterEvent *) { m_isHover->set(true); }
void AiPaintImageView::leaveEvent(QEvent *) { m_isHover->set(false); }

void AiPaintImageView::resizeEvent(QResizeEvent *)
{
    m_image->setGeometry(rect());
    // The button stays pinned to the top-right corner, kDeleteSide wide.
    m_delete->move(width() - kDeleteSide, 0);
    // Raised so the button stays above the image.
    m_delete->raise();
}

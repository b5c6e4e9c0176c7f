/*
 * Shows one picture as a rounded tile with a delete button pinned to its top right corner, visible
 * only while a shared hover flag is true. Entering and leaving the tile set that flag, and a
 * listener on the flag shows or hides the button, so every view holding the same flag follows it.
 * On each resize the picture fills the whole tile, and the button is moved back to the corner and
 * raised above it.
 */
#include "paint/view/ai_paint_image_view.h"

#include "ui/material_icons.h"
#include "ui/widgets/common_image_view.h"
#include "ui/widgets/ink_well.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kDeleteSide = 25;

// The bin in the top right corner: square against the tile's edges, rounded inside.
class DeleteCorner : public InkWell
{
public:
    using InkWell::InkWell;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        QPainterPath path;
        path.addRoundedRect(r, 6, 6);
        // The added rectangle is the top right quarter; for a 25 by 25 button it spans x 12.5 to
        // 25 and y 0 to 12.5, so after simplified() the union keeps that one corner square while
        // the other three stay rounded.
        path.addRect(r.adjusted(r.width() / 2, 0, 0, -r.height() / 2)); // the outer corner stays square
        p.fillPath(path.simplified(), isHovered() ? QColor(0x3A, 0x3A, 0x3C) : QColor(0x29, 0x29, 0x29));
        QRectF icon(0, 0, 20, 20);
        icon.moveCenter(r.center());
        MaterialIcons::draw(p, icon, MaterialIcons::deleteOutline, QColor(0xF4, 0xF4, 0xF4));
    }
};
} // namespace

AiPaintImageView::AiPaintImageView(const QString &path, std::shared_ptr<Rx<bool>> isHover,
                                   std::function<void()> onDelete, QWidget *parent)
    : QWidget(parent), m_isHover(std::move(isHover)), m_delete(new DeleteCorner(std::move(onDelete), this))
{
    CommonImageOptions options;
    options.cornerRadius = 4;
    options.mDefaultBoxFit = BoxFit::contain;
    m_image = new CommonImageView(path, options, this);
    m_delete->setFixedSize(kDeleteSide, kDeleteSide);
    // Takes the flag's present value as the start state; the listener below keeps the button in
    // step after that.
    m_delete->setVisible(m_isHover->value());
    m_isHover->listen(this, [this] { m_delete->setVisible(m_isHover->value()); });
}

void AiPaintImageView::enterEvent(QEnterEvent *) { m_isHover->set(true); }
void AiPaintImageView::leaveEvent(QEvent *) { m_isHover->set(false); }

void AiPaintImageView::resizeEvent(QResizeEvent *)
{
    m_image->setGeometry(rect());
    m_delete->move(width() - kDeleteSide, 0);
    // The image view is created after the button, so it stacks above it; raising puts the button
    // back on top.
    m_delete->raise();
}

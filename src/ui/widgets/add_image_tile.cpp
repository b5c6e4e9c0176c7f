/*
 * A tap asks the shared file picker for several images and passes a non-empty choice to the
 * owner's callback. Painting draws a rounded dark square, lighter while hovered, with a plus icon
 * centred in it.
 */
#include "ui/widgets/add_image_tile.h"

#include "ui/material_icons.h"

#include <QPainter>

#include <algorithm>

AddImageTile::AddImageTile(std::function<void(const std::vector<KavriPickerResult> &)> onPicked, QWidget *parent)
    : InkWell([this] { _pick(); }, parent), m_onPicked(std::move(onPicked))
{
    setLabel(QStringLiteral("添加图片"));
}

void AddImageTile::_pick()
{
    FilePicker::instance().pickFiles(FilePicker::Kind::image, true, this,
                                     [this](std::vector<KavriPickerResult> files) {
                                         // An empty list, as after a cancel, never reaches the
                                         // callback; neither does anything when no callback was
                                         // given.
                                         if (!files.empty() && m_onPicked)
                                             m_onPicked(files);
                                     });
}

void AddImageTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(isHovered() ? QColor(0xFF333333) : QColor(0xFF292929));
    p.drawRoundedRect(QRectF(rect()), 4, 4);
    // The icon side is a third of the shorter edge, at least 16: a 60×90 tile gives 20, and a
    // 30×30 tile gives 16.
    const qreal side = std::max(16, std::min(width(), height()) / 3);
    const QRectF icon(QPointF(width() / 2.0 - side / 2, height() / 2.0 - side / 2), QSizeF(side, side));
    MaterialIcons::draw(p, icon, MaterialIcons::add, QColor(0xFFBDBDBD));
}

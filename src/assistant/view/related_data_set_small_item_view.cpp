/*
 * Draws one linked-dataset chip: a rounded fill, the elided bold name, and the description in the
 * space left below it. A close icon in the top-right corner reports the chip's record through the
 * onRemove callback. The tooltip carries the full name, since the painted name may be cut short.
 */
#include "assistant/view/related_data_set_small_item_view.h"

#include "ui/material_icons.h"
#include "ui/pixel_font.h"
#include "ui/plain_tool_tip.h"
#include "ui/widgets/elided_lines.h"
#include "ui/widgets/ink_well_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kPadding = 10;
constexpr int kGap = 10;
constexpr int kRemoveSize = 12;
constexpr int kLineHeight = 20;
const QColor kFill(0x07, 0x39, 0x63);
const QColor kDescription(0xBA, 0xBA, 0xBA);

} // namespace

RelatedDatasetSmallItemView::RelatedDatasetSmallItemView(Record dataSetModel,
                                                         std::function<void(const Record &)> onRemove, QWidget *parent)
    : QWidget(parent), m_dataSetModel(std::move(dataSetModel)),
      m_remove(new InkWellIcon(MaterialIcons::close, [this, onRemove = std::move(onRemove)] {
          if (onRemove)
              onRemove(m_dataSetModel);
      }, kRemoveSize, false, 0, Qt::transparent, Qt::white, this))
{
    m_remove->setCursor(Qt::PointingHandCursor);
    setPlainToolTip(this, m_dataSetModel ? m_dataSetModel->name : QString());
}

void RelatedDatasetSmallItemView::resizeEvent(QResizeEvent *)
{
    // The icon is sized to its hint and kept 10 pixels from the right edge and 12 from the top, so
    // it moves with every width change.
    m_remove->adjustSize();
    m_remove->move(width() - kPadding - m_remove->width(), kPadding + 2);
}

void RelatedDatasetSmallItemView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 20, 20);
    p.fillPath(box, kFill);
    if (!m_dataSetModel)
        return;
    const QRect inner = rect().adjusted(kPadding, kPadding, -kPadding, -kPadding);
    const QFont nameFont = pixelFont(font(), 14, true);
    const QFontMetrics nameMetrics(nameFont);
    // The name stops one gap before the icon's width, so long names are elided before they reach
    // the close icon.
    const int nameWidth = inner.width() - kGap - m_remove->width();
    p.setFont(nameFont);
    p.setPen(Qt::white);
    p.drawText(QRect(inner.left(), inner.top(), nameWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               elidedLine(m_dataSetModel->name, nameMetrics, nameWidth));
    const int top = inner.top() + nameMetrics.height() + kGap;
    p.setFont(pixelFont(font(), 12, false));
    p.setPen(kDescription);
    drawElidedLines(p, QRect(inner.left(), top, inner.width(), inner.bottom() + 1 - top), m_dataSetModel->description,
                    kLineHeight);
}

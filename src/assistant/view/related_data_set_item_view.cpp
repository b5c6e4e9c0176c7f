/*
 * Draws one selectable dataset card for the link dialog and ties its look to the model's
 * isSelected flag. A tap flips the flag, and the listener then runs _sync, which sets the checked
 * state, adds a drop shadow only while selected, and repaints. paintEvent fills the rounded card
 * and draws the elided name on the first row, with a ticked circle at its right when selected. The
 * description fills the rest of the card.
 */
#include "assistant/view/related_data_set_item_view.h"

#include "ui/material_icons.h"
#include "ui/pixel_font.h"
#include "ui/widgets/elided_lines.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>

namespace {
// The inner area sits 30 pixels from the left, 13 from the right and 10 from the top and bottom.
// The tick circle is 24 pixels, and 10 pixels separate the name from the circle and the name row
// from the description.
constexpr int kLeft = 30;
constexpr int kRight = 13;
constexpr int kVertical = 10;
constexpr int kCircle = 24;
constexpr int kGap = 10;
constexpr int kLineHeight = 20;
const QColor kSelected(0x07, 0x39, 0x63);
const QColor kPlain(0x29, 0x29, 0x29);
const QColor kTick = QColor::fromRgba(0x3C9E9E9E);
const QColor kDescription(0xBA, 0xBA, 0xBA);

} // namespace

RelatedDatasetItemView::RelatedDatasetItemView(std::shared_ptr<DataSetListModel> dataSetModel, QWidget *parent)
    : InkWell({}, parent), m_dataSetModel(std::move(dataSetModel))
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleRole(QAccessible::CheckBox);
    setOnTap([this] {
        if (m_dataSetModel)
            m_dataSetModel->isSelected.set(!m_dataSetModel->isSelected());
    });
    // With a null model, the tap changes nothing and the card paints only its plain ground.
    if (m_dataSetModel) {
        m_dataSetModel->isSelected.listen(this, [this] { _sync(); });
        setAccessibleName(m_dataSetModel->name);
    }
    _sync();
}

void RelatedDatasetItemView::_sync()
{
    setChecked(selected());
    if (selected()) {
        // A new effect is made each time the card becomes selected. setGraphicsEffect deletes any
        // effect already installed, and passing nullptr removes it.
        auto *shadow = new QGraphicsDropShadowEffect(this);
        shadow->setOffset(0, 3);
        shadow->setBlurRadius(7);
        shadow->setColor(QColor(0, 0, 0, 140));
        setGraphicsEffect(shadow);
    } else {
        setGraphicsEffect(nullptr);
    }
    update();
}

void RelatedDatasetItemView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 20, 20);
    p.fillPath(box, selected() ? kSelected : kPlain);
    if (!m_dataSetModel)
        return;
    const QRect inner = rect().adjusted(kLeft, kVertical, -kRight, -kVertical);
    const QFont nameFont = pixelFont(font(), 16, true);
    const QFontMetrics nameMetrics(nameFont);
    // The name row is as tall as the taller of the circle and the font, and the name's width
    // leaves room for the circle and the gap. For example, a 193-wide card has an inner width of
    // 150, which leaves 116 for the name.
    const int rowHeight = std::max(kCircle, nameMetrics.height());
    const int nameWidth = inner.width() - kCircle - kGap;
    p.setFont(nameFont);
    p.setPen(Qt::white);
    p.drawText(QRect(inner.left(), inner.top(), nameWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
               elidedLine(m_dataSetModel->name, nameMetrics, nameWidth));
    if (selected()) {
        const QRectF circle(inner.right() + 1 - kCircle, inner.top() + (rowHeight - kCircle) / 2.0, kCircle, kCircle);
        p.setPen(QPen(kTick, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(circle.adjusted(1, 1, -1, -1));
        MaterialIcons::draw(p, circle.adjusted(4, 4, -4, -4), MaterialIcons::check, kTick);
    }
    const int top = inner.top() + rowHeight + kGap;
    p.setFont(pixelFont(font(), 14, false));
    p.setPen(kDescription);
    drawElidedLines(p, QRect(inner.left(), top, inner.width(), inner.bottom() + 1 - top), m_dataSetModel->description,
                    kLineHeight);
}

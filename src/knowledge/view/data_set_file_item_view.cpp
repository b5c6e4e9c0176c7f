/*
 * Paints one card of the knowledge-base grid and handles its hover, tap and delete. A
 * HoverProgress value from 0 to 1 drives the card's rise, its colour blend and the delete icon's
 * place. Each animation step reruns _layout and repaints. Painting and descriptionLines share
 * _descriptionRect, so the lines reported are those drawn. Deleting asks for confirmation first,
 * then calls the registered NewFilePanelController.
 */
#include "knowledge/view/data_set_file_item_view.h"

#include "base/registry.h"
#include "knowledge/new_file_panel_controller.h"
#include "knowledge/view/knowledge_icons.h"
#include "ui/material_icons.h"
#include "ui/pixel_font.h"
#include "ui/shell/dialog_frame.h"
#include "ui/shell/kavri_common_dialog.h"
#include "ui/widgets/elided_lines.h"
#include "ui/widgets/ink_well_icon.h"
#include "ui/widgets/raised_card.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kRise = 6;
constexpr int kRoom = 6; // around the card, for the shadow
constexpr qreal kRadius = 20;
constexpr int kPadding = 20;
constexpr int kFooter = 40;
constexpr int kName = 26;
constexpr int kGap = 8; // under the name and above the footer
constexpr int kLine = 20;
constexpr int kDeleteSize = 18;
const QColor kGround(0x29, 0x29, 0x29);
const QColor kHoverGround(0x07, 0x39, 0x63);
const QColor kDisc(0x02, 0x57, 0xF6);
const QColor kGrey(0xBA, 0xBA, 0xBA);
const QColor kFooterGround(0, 0, 0, 70);

} // namespace

// QRect's bottom is its last row: one more than the parts.
const int DataSetFileItemView::kLeastHeight = 2 * kRoom + kRise + kPadding + kName + kGap + kLine + kGap + kFooter + 1;

DataSetFileItemView::DataSetFileItemView(std::shared_ptr<DataSetListModel> item, std::function<void()> onTap,
                                         QWidget *parent)
    : InkWell({}, parent), m_item(std::move(item)), m_onTap(std::move(onTap)),
      m_controller(Registry::find<NewFilePanelController>()), m_hover(new HoverProgress([this] {
          // Each hover-animation step moves the delete icon with the card and repaints.
          _layout();
          update();
      }, this))
{
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setAccessibleRole(QAccessible::ListItem);
    // The add card is named by its fixed text. A knowledge base is named by its name and
    // description joined by a space, trimmed so an empty description leaves no trailing space.
    if (m_item)
        setLabel(m_item->itemType == 0 ? QStringLiteral("新建知识库")
                                       : QStringList{m_item->name, m_item->description}.join(QLatin1Char(' ')).trimmed());
    setOnTap([this] {
        if (m_onTap)
            m_onTap();
    });
    // Only knowledge-base cards get a delete icon, and it stays hidden until hover.
    if (m_item && m_item->itemType != 0) {
        m_delete = new InkWellIcon(KnowledgeIcons::deleteIcon, [this] { _confirmDelete(); }, kDeleteSize, true, 3,
                                   QColor(0xFF0E5896), Qt::white, this);
        m_delete->setToolTip(QStringLiteral("删除"));
        m_delete->hide();
    }
}

QRectF DataSetFileItemView::_card() const
{
    // Example: at rest (value 0) the top is 6 + 6 = 12; fully hovered (value 1) it is 6. The card
    // rises 6 px while its height stays fixed.
    const qreal top = kRoom + kRise * (1 - m_hover->value());
    return {qreal(kRoom), top, qreal(width() - 2 * kRoom), qreal(height() - 2 * kRoom - kRise)};
}

QRect DataSetFileItemView::_descriptionRect() const
{
    const QRect card = _card().toRect();
    const int top = card.top() + kPadding + kName + kGap;
    // Example: a 200 px widget at rest gives a card at y 12 with height 182, so its bottom row is
    // 193. The description then starts at 12+20+26+8 = 66 and is 193−40−8−66 = 79 px high: three
    // 20 px lines.
    return {card.left() + kPadding, top, card.width() - 2 * kPadding, card.bottom() - kFooter - kGap - top};
}

QStringList DataSetFileItemView::descriptionLines() const
{
    if (!m_item || m_item->itemType == 0)
        return {};
    const QRect area = _descriptionRect();
    // A height of zero or less yields no lines rather than a negative count.
    const int maxLines = area.height() > 0 ? area.height() / kLine : 0;
    // Uses the same 14 px font as paintEvent, so the measured lines match the drawn ones.
    return elidedLines(m_item->description, pixelFont(font(), 14), area.width(), maxLines, TextBreaks::kept);
}

void DataSetFileItemView::_layout()
{
    if (!m_delete)
        return;
    const QRect card = _card().toRect();
    m_delete->adjustSize();
    // The icon's right edge sits 6 px into the padding, centred on the name row; it follows the
    // card as it rises.
    m_delete->move(card.right() - kPadding + 6 - m_delete->width(), card.top() + kPadding + kName / 2 - m_delete->height() / 2);
    m_delete->setVisible(m_hovered);
}

void DataSetFileItemView::resizeEvent(QResizeEvent *) { _layout(); }

void DataSetFileItemView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = _card();
    paintRaisedCard(p, card, kRadius, m_hover->value(), kGround, kHoverGround);
    QPainterPath box;
    // The same rounded shape, kept to clip the footer band to the card's corners.
    box.addRoundedRect(card, kRadius, kRadius);
    // A card without a record shows only the empty card body.
    if (!m_item)
        return;

    if (m_item->itemType == 0) {
        const QFont label = pixelFont(font(), 16, true);
        const int labelHeight = QFontMetrics(label).height();
        // Centres the 45 px disc, the 20 px gap and the label as one block on the card.
        const qreal blockTop = card.center().y() - (45 + 20 + labelHeight) / 2.0;
        const QRectF disc(card.center().x() - 22.5, blockTop, 45, 45);
        p.setPen(Qt::NoPen);
        p.setBrush(kDisc);
        p.drawEllipse(disc);
        MaterialIcons::draw(p, disc.adjusted(10, 10, -10, -10), MaterialIcons::add, Qt::white);
        p.setFont(label);
        p.setPen(Qt::white);
        p.drawText(QRectF(card.left(), disc.bottom() + 20, card.width(), labelHeight), Qt::AlignCenter,
                   QStringLiteral("新建知识库"));
        return;
    }

    const QRect inner = card.toRect().adjusted(kPadding, kPadding, -kPadding, 0);
    const QFont nameFont = pixelFont(font(), 16, true);
    // The name stops the icon's width plus 16 px short, so it never runs under the delete icon.
    const int nameWidth = inner.width() - kDeleteSize - 16;
    p.setFont(nameFont);
    p.setPen(Qt::white);
    p.drawText(QRect(inner.left(), inner.top(), nameWidth, kName), Qt::AlignLeft | Qt::AlignVCenter,
               elidedLine(m_item->name, QFontMetrics(nameFont), nameWidth));

    const QRect description = _descriptionRect();
    p.setFont(pixelFont(font(), 14));
    p.setPen(kGrey);
    int y = description.top();
    for (const QString &line : descriptionLines()) {
        p.drawText(QRect(description.left(), y, description.width(), kLine), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += kLine;
    }

    // The footer band: the bottom of the rounded card, in a darker tone.
    const QRectF footer(card.left(), card.bottom() - kFooter, card.width(), kFooter);
    p.save();
    p.setClipPath(box);
    p.fillRect(footer, kFooterGround);
    p.restore();
    p.setFont(pixelFont(font(), 14));
    p.setPen(Qt::white);
    const QRectF left(footer.left(), footer.top(), footer.width() / 2, footer.height());
    const QRectF right(footer.center().x(), footer.top(), footer.width() / 2, footer.height());
    p.drawText(left, Qt::AlignCenter, QStringLiteral("包含文档数") + QStringLiteral("  ") +
                                         QString::number(m_item->document_count));
    p.drawText(right, Qt::AlignCenter, QStringLiteral("关联助手") + QStringLiteral("  ") +
                                          QString::number(m_item->assistant_count));
}

void DataSetFileItemView::_setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    m_hover->animateTo(hovered);
    _layout();
    update();
}

// Mouse moves re-assert the hover; _setHovered makes repeats do nothing.
void DataSetFileItemView::enterEvent(QEnterEvent *) { _setHovered(true); }
void DataSetFileItemView::mouseMoveEvent(QMouseEvent *) { _setHovered(true); }
void DataSetFileItemView::leaveEvent(QEvent *) { _setHovered(false); }

void DataSetFileItemView::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a left release inside the card taps it, so dragging out before release cancels.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        activate();
}

void DataSetFileItemView::_confirmDelete()
{
    // The controller and id are copied out, so the confirm callback needs nothing from this card.
    QPointer<NewFilePanelController> controller = m_controller;
    const qint64 id = m_item->id;
    // The callback is built before show returns. It reads the dialog through this shared holder,
    // which is filled once show returns.
    auto dialog = std::make_shared<QPointer<KavriCommonDialog>>();
    *dialog = KavriCommonDialog::show(QStringLiteral("是否确定删除知识库？"), [controller, id, dialog] {
        if (controller)
            controller->deleteDataSet(id);
        // The dialog is closed whether or not the controller still exists.
        closeAppDialog(dialog->data());
    });
}

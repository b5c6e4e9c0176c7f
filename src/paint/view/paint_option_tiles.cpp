/*
 * Implements the square option tiles and the row that holds them. PaintOptionTile is a kSide tap
 * target that accessibility sees as a radio button, with its checked state following setSelected.
 * PaintRatioChip paints a rounded chip with an outline of the ratio's proportions above its label.
 * PaintStyleTile paints a resource picture clipped to rounded corners, with a dark caption band.
 * PaintTileRow puts tiles in a horizontally scrolling strip one tile high with arrow-key picking,
 * and jumpToIndex scrolls to a tile.
 */
#include "paint/view/paint_option_tiles.h"

#include "ui/shell/ex_theme.h"
#include "ui/widgets/elided_lines.h"
#include "ui/widgets/key_list.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace {
const QColor kChipColor(0x2A, 0x2A, 0x2E);
const QColor kChipBorder(255, 255, 255, 30);
constexpr qreal kRadius = 8;
constexpr int kBandHeight = 20;
} // namespace

PaintOptionTile::PaintOptionTile(std::function<void()> onTap, QWidget *parent) : InkWell(std::move(onTap), parent)
{
    setFixedSize(kSide, kSide);
    setCursor(Qt::PointingHandCursor);
    setAccessibleRole(QAccessible::RadioButton);
    setChecked(false);
}

void PaintOptionTile::setSelected(bool selected)
{
    InkWell::setSelected(selected);
    // Keeps InkWell's selected look and the accessible checked state together, so a screen reader
    // reports the same choice that is drawn.
    setChecked(selected);
}

PaintRatioChip::PaintRatioChip(const QString &text, QSizeF outline, std::function<void()> onTap, QWidget *parent)
    : PaintOptionTile(std::move(onTap), parent), m_text(text), m_outline(outline)
{
    setLabel(text);
}

void PaintRatioChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(isSelected() ? Qt::NoPen : QPen(kChipBorder, 1));
    p.setBrush(isSelected() ? ExTheme::pcHomeLeftMenuSelectedColor() : (isHovered() ? kChipColor.lighter(130) : kChipColor));
    p.drawRoundedRect(box, kRadius, kRadius);
    // The outline is centred across the chip and centred in a 24 px band starting at y 12.
    // Portrait (24 tall) sits at y 12, and landscape (16 tall) at y 12 + 4 = 16.
    const QRectF outline(QPointF((kSide - m_outline.width()) / 2, 12 + (24 - m_outline.height()) / 2), m_outline);
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(outline, 2, 2);
    QFont font = p.font();
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(Qt::white);
    // The label sits in a 20 px band starting at y 42, below the outline band.
    p.drawText(QRectF(0, 42, kSide, 20), Qt::AlignCenter, m_text);
}

PaintStyleTile::PaintStyleTile(const QString &picture, const QString &word, std::function<void()> onTap,
                               QWidget *parent)
    : PaintOptionTile(std::move(onTap), parent), m_picture(QStringLiteral(":/") + picture), m_word(word)
{
    setToolTip(word);
    setLabel(word);
}

void PaintStyleTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    // save and restore limit the rounded clip to the picture and caption, so the border drawn
    // afterwards is not clipped.
    p.save();
    p.setClipPath(clip);
    if (m_picture.isNull())
        p.fillRect(rect(), kChipColor);
    else
        p.drawPixmap(rect(), m_picture);
    const QRect band(0, height() - kBandHeight, width(), kBandHeight);
    p.fillRect(band, QColor(0, 0, 0, 128));
    QFont font = p.font();
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(band.adjusted(4, 0, -4, 0), Qt::AlignCenter,
               elidedLine(m_word, QFontMetrics(font), band.width() - 8));
    p.restore();
    if (isSelected() || isHovered()) {
        // Selected tiles get the theme colour; hovered tiles get only a faint white ring.
        p.setPen(QPen(isSelected() ? ExTheme::pcHomeLeftMenuSelectedColor() : QColor(255, 255, 255, 90), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kRadius, kRadius);
    }
}

PaintTileRow::PaintTileRow(const std::vector<QWidget *> &tiles, QWidget *parent) : QScrollArea(parent)
{
    auto *strip = new QWidget;
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kGap);
    for (QWidget *tile : tiles)
        row->addWidget(tile);
    row->addStretch();
    setWidget(strip);
    KeyList::attach(strip, QAccessible::RadioButton); // one stop, the arrows pick
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    strip->setAutoFillBackground(false);
    // The height is one tile plus the scroll bar's hint, so the scroll bar shown when needed does
    // not cover the tiles.
    setFixedHeight(PaintOptionTile::kSide + horizontalScrollBar()->sizeHint().height());
}

void PaintTileRow::jumpToIndex(int index)
{
    // A tile's left edge is its index times (kSide + kGap); for example, index 3 scrolls to 3 *
    // (kSide + kGap). QScrollBar clamps values past its range.
    horizontalScrollBar()->setValue(index * (PaintOptionTile::kSide + kGap));
}

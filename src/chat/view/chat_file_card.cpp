/*
 * Paints a fixed-size file tile: a rounded card with a pink icon square and, beside it, the file's
 * name over its extension, each elided to fit, with the full name as the tooltip. Extensions are
 * upper-cased once, so PDF files get the PDF icon and every other file the generic one.
 */
#include "chat/view/chat_file_card.h"

#include "ui/material_icons.h"
#include "ui/plain_tool_tip.h"
#include "ui/shell/ex_theme.h"
#include "ui/widgets/elided_lines.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kIconBox = 50;
constexpr int kPadding = 15;
const QColor kIconBoxColor(0xFF, 0x56, 0x88);
const QColor kCardColor(0x2A, 0x2A, 0x2D);
} // namespace

ChatFileCard::ChatFileCard(const QString &name, const QString &extension, QWidget *parent)
    : QWidget(parent), m_name(name), m_extension(extension.toUpper())
{
    setFixedSize(kWidth, kHeight);
    setPlainToolTip(this, name);
}

char16_t ChatFileCard::icon() const
{
    return m_extension == QLatin1String("PDF") ? MaterialIcons::pictureAsPdf : MaterialIcons::insertDriveFile;
}

void ChatFileCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), ChatTiles::kRadius, ChatTiles::kRadius);
    p.fillPath(card, kCardColor);

    // The 50px icon square is centred vertically, 15px from the left.
    const QRectF box(kPadding, (height() - kIconBox) / 2.0, kIconBox, kIconBox);
    QPainterPath square;
    square.addRoundedRect(box, ChatTiles::kRadius, ChatTiles::kRadius);
    p.fillPath(square, kIconBoxColor);
    // A 12px inset leaves a 26px glyph inside the 50px square.
    MaterialIcons::draw(p, box.adjusted(12, 12, -12, -12), icon(), Qt::white);

    // The text starts 12px after the square: 15 + 50 + 12 = 77.
    const int textLeft = int(box.right()) + 12;
    const int textWidth = width() - textLeft - kPadding;
    QFont nameFont = font();
    nameFont.setPixelSize(16);
    nameFont.setBold(true);
    QFont extFont = font();
    extFont.setPixelSize(13);
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics extMetrics(extFont);
    const int gap = 4;
    // The name and the extension, with a 4px gap, are centred as one block.
    const int top = (height() - nameMetrics.height() - gap - extMetrics.height()) / 2;
    p.setFont(nameFont);
    p.setPen(ExTheme::normalTextColor());
    p.drawText(QRect(textLeft, top, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               elidedLine(m_name, nameMetrics, textWidth));
    p.setFont(extFont);
    p.setPen(ExTheme::secondTextColor());
    p.drawText(QRect(textLeft, top + nameMetrics.height() + gap, textWidth, extMetrics.height()),
               Qt::AlignLeft | Qt::AlignVCenter, elidedLine(m_extension, extMetrics, textWidth));
}

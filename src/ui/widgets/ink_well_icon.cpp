/*
 * Builds two tappable InkWell views: a square icon with optional padding and a hover fill, and an
 * icon with a label laid out in a row or a column on a rounded ground. Each sets its accessible
 * text when built, the icon through actionOf's table of icon names and the labelled button through
 * setLabel. Each computes its size from the same measures its paintEvent uses to place the icon
 * and the text.
 */
#include "ui/widgets/ink_well_icon.h"

#include "ui/material_icons.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {
const QColor kTextBtnHover(0x30, 0x32, 0x34);
constexpr int kGap = 10;
constexpr int kDefaultIconSize = 24; // the toolkit's icon size for the column form

// What an icon alone stands for, to a screen reader; a view names its icon more closely
// where it means more ("删除对话").
QString actionOf(char16_t icon)
{
    // An icon missing from the table gets an empty string, leaving the control without an icon
    // name unless a view sets one.
    switch (icon) {
    case MaterialIcons::close: return QStringLiteral("关闭");
    case MaterialIcons::cancel: return QStringLiteral("清除");
    case MaterialIcons::arrowBack: return QStringLiteral("返回");
    case MaterialIcons::contentCopy: return QStringLiteral("复制");
    case MaterialIcons::deleteOutline:
    case 0xe872: return QStringLiteral("删除"); // the filled bin
    case MaterialIcons::edit: return QStringLiteral("编辑");
    case MaterialIcons::check: return QStringLiteral("保存");
    case MaterialIcons::refresh: return QStringLiteral("重新生成");
    case MaterialIcons::fileDownload: return QStringLiteral("下载");
    case MaterialIcons::menu: return QStringLiteral("更多");
    case 0xe5d3: return QStringLiteral("更多"); // three dots
    case MaterialIcons::addBox: return QStringLiteral("上传文件");
    case MaterialIcons::send: return QStringLiteral("发送");
    case MaterialIcons::stopCircle: return QStringLiteral("停止生成");
    case MaterialIcons::arrowDownward: return QStringLiteral("回到底部");
    case MaterialIcons::settings: return QStringLiteral("设置");
    case MaterialIcons::share: return QStringLiteral("分享");
    case MaterialIcons::link: return QStringLiteral("链接");
    default: return QString();
    }
}
} // namespace

InkWellIcon::InkWellIcon(char16_t icon, std::function<void()> onTap, int size, bool isNeedPadding, int padding,
                         QColor hoverColor, QColor iconColor, QWidget *parent)
    : InkWell(std::move(onTap), parent), m_icon(icon), m_size(size), m_isNeedPadding(isNeedPadding),
      m_padding(padding), m_hoverColor(hoverColor), m_iconColor(iconColor)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setIconName(actionOf(icon));
    // The size is fixed once from the constructor's values; later changes to font or padding do
    // not resize it.
    setFixedSize(sizeHint());
}

int InkWellIcon::effectivePadding() const
{
    if (!m_isNeedPadding)
        return 0;
    // A padding of zero or less falls back to half the icon: size 24 with padding needed and 0
    // given puts 12 on each side, a 48-pixel square.
    return m_padding > 0 ? m_padding : m_size / 2;
}

QSize InkWellIcon::sizeHint() const
{
    const int side = m_size + 2 * effectivePadding();
    return QSize(side, side);
}

void InkWellIcon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isHovered() && m_hoverColor.alpha() > 0) {
        QPainterPath ink;
        // The corner radius equals the icon size; with the default half-size padding that is half
        // the square's side, so the fill is a circle.
        ink.addRoundedRect(QRectF(rect()), m_size, m_size);
        p.fillPath(ink, m_hoverColor);
    }
    const int pad = effectivePadding();
    MaterialIcons::draw(p, QRectF(pad, pad, m_size, m_size), m_icon, m_iconColor);
}

InkWellIconTextBtn::InkWellIconTextBtn(char16_t icon, const QString &text, std::function<void()> onTap,
                                       InkWellIconTextOptions options, QWidget *parent)
    : InkWell(std::move(onTap), parent), m_icon(icon), m_text(text), m_options(options)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setLabel(text);
}

// The column form ignores iconSize and draws every icon at kDefaultIconSize.
int InkWellIconTextBtn::iconSide() const { return m_options.isHor ? m_options.iconSize : kDefaultIconSize; }

QFont InkWellIconTextBtn::labelFont() const
{
    QFont f = font();
    f.setPixelSize(m_options.fontSize);
    return f;
}

QSize InkWellIconTextBtn::sizeHint() const
{
    const QFontMetrics fm(labelFont());
    const int textW = fm.horizontalAdvance(m_text);
    // Row: icon, gap and text side by side, plus 16 in width and 8 in height; icon 12 and text 40
    // wide, 16 high gives 12+10+40+16=78 by 16+8=24.
    if (m_options.isHor)
        return QSize(iconSide() + kGap + textW + 16, qMax(iconSide(), fm.height()) + 8);
    // Column: as wide as the wider of icon and text, as high as icon, gap and text line stacked.
    return QSize(qMax(iconSide(), textW) + 16, iconSide() + kGap + fm.height() + 8);
}

void InkWellIconTextBtn::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), m_options.mRadius, m_options.mRadius);
    // Under the pointer the options' background gives way to the fixed hover colour.
    p.fillPath(box, isHovered() ? kTextBtnHover : m_options.mBackgroundColor);

    const QFont f = labelFont();
    const QFontMetrics fm(f);
    const int textW = fm.horizontalAdvance(m_text);
    const int side = iconSide();
    QRectF iconRect;
    QRectF textRect;
    if (m_options.isHor) {
        // The icon, gap and text are centred as one block: in the 78-wide example the block is 62
        // wide and starts at x=8.
        const qreal x = (width() - (side + kGap + textW)) / 2.0;
        iconRect = QRectF(x, (height() - side) / 2.0, side, side);
        textRect = QRectF(x + side + kGap, 0, textW, height());
    } else {
        const qreal y = (height() - (side + kGap + fm.height())) / 2.0;
        iconRect = QRectF((width() - side) / 2.0, y, side, side);
        textRect = QRectF(0, y + side + kGap, width(), fm.height());
    }
    MaterialIcons::draw(p, iconRect, m_icon, m_options.color);
    p.setFont(f);
    p.setPen(m_options.color);
    p.drawText(textRect, Qt::AlignCenter, m_text);
}

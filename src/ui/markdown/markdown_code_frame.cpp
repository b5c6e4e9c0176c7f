/*
 * Paints a code block's rounded dark frame and lays it out as a column: a header row of buttons
 * above the code view, which the frame reparents and keeps as a child. The header starts with a
 * stretch and ends with the copy button, so its buttons sit at the right. Further buttons go in
 * through addHeaderButton, which inserts them just before the copy button, so the copy button
 * stays last. Each header button paints its own icon and label on an InkWell, which is handed the
 * tap callback.
 */
#include "ui/markdown/markdown_code_frame.h"

#include "config/kavri_utils.h"
#include "ui/material_icons.h"
#include "ui/widgets/ink_well.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
const QColor kFrameColor = QColor::fromRgba(0xFF161518);
constexpr qreal kRadius = 10;
constexpr int kIconSide = 16;
constexpr int kIconGap = 4;

// A white icon (16) and a white 12 px label; dimmed a little under the pointer.
class HeaderButton final : public InkWell
{
public:
    HeaderButton(char16_t icon, const QString &label, std::function<void()> onTap)
        : InkWell(std::move(onTap)), m_icon(icon), m_label(label)
    {
        setCursor(Qt::PointingHandCursor);
        // The label is also the accessible name, so screen readers announce the same word the
        // button shows.
        setAccessibleName(label);
    }
    QSize sizeHint() const override
    {
        const QFontMetrics fm(labelFont());
        // The width is the icon, the gap and the label's advance. The height is the taller of the
        // icon and the text line, plus 4: a 15 px line gives 19.
        return QSize(kIconSide + kIconGap + fm.horizontalAdvance(m_label), qMax(kIconSide, fm.height()) + 4);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Hovering dims the icon and the label together to 75 % opacity.
        p.setOpacity(isHovered() ? 0.75 : 1.0);
        const QRectF iconRect(0, (height() - kIconSide) / 2.0, kIconSide, kIconSide);
        MaterialIcons::draw(p, iconRect, m_icon, Qt::white);
        p.setFont(labelFont());
        p.setPen(Qt::white);
        p.drawText(QRectF(kIconSide + kIconGap, 0, width() - kIconSide - kIconGap, height()),
                   Qt::AlignVCenter | Qt::AlignLeft, m_label);
    }

private:
    QFont labelFont() const
    {
        QFont f = font();
        f.setPixelSize(12);
        return f;
    }
    char16_t m_icon;
    QString m_label;
};
} // namespace

MarkdownCodeFrame::MarkdownCodeFrame(QWidget *codeView, const QString &code, QWidget *parent)
    : QWidget(parent), m_code(code), m_codeView(codeView)
{
    // The background is translucent so the parent shows through outside the rounded path that
    // paintEvent fills.
    setAttribute(Qt::WA_TranslucentBackground);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new QHBoxLayout;
    // The header is inset 10 from the top and 15 from the right. It has no bottom margin, so the
    // code view sits directly under the buttons.
    m_header->setContentsMargins(0, 10, 15, 0);
    m_header->setSpacing(0);
    m_header->addStretch(1);
    m_copy = headerButton(MaterialIcons::contentCopy, QStringLiteral("复制"),
                          [this] { KavriUtils::copyContent(m_code); });
    m_header->addWidget(m_copy);
    column->addLayout(m_header);
    codeView->setParent(this);
    column->addWidget(codeView);
}

QWidget *MarkdownCodeFrame::headerButton(char16_t icon, const QString &label, std::function<void()> onTap)
{
    return new HeaderButton(icon, label, std::move(onTap));
}

void MarkdownCodeFrame::addHeaderButton(QWidget *button)
{
    const int at = m_header->indexOf(m_copy);
    // The new button takes the copy button's index and pushes the copy button one place right. The
    // spacing inserted at at + 1 then lands between the two.
    m_header->insertWidget(at, button);
    // Repeated calls add buttons left to right in call order, each followed by 15 of spacing and
    // the last one followed by the copy button.
    m_header->insertSpacing(at + 1, 15);
}

void MarkdownCodeFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    p.fillPath(path, kFrameColor);
}

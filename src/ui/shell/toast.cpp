/*
 * Draws and animates short notices. ToastHost is a mouse-transparent layer that builds one
 * ToastView per call, centres it, raises it above the older ones and starts it; when the host is
 * resized it centres every toast it still holds again. A ToastView wraps its text into at most two
 * elided lines when it is constructed and fixes its size from them. Once started, it runs a
 * fade-in, a pause and a fade-out as one sequential group whose values set the opacity used in
 * paintEvent. When the group finishes, the view deletes itself later from the event loop.
 */
#include "ui/shell/toast.h"

#include "base/durations.h"
#include "ui/material_icons.h"
#include "ui/widgets/elided_lines.h"

#include <QPainter>
#include <QPainterPath>
#include <QPauseAnimation>
#include <QSequentialAnimationGroup>
#include <QVariantAnimation>

namespace {
constexpr int kPadding = 16;
constexpr int kIconSize = 20;
constexpr int kGap = 10;
constexpr int kMaxTextWidth = 250;
constexpr int kMaxLines = 2;
constexpr int kRadius = 10;
constexpr QRgb kBoxColor = 0xFF1F1F1F;
constexpr int kFontPx = 14;

// Warning breaks out of the switch, so a colour is returned even for a value outside the enum.
QColor iconColor(ToastView::Kind kind)
{
    switch (kind) {
    case ToastView::Kind::success: return QColor::fromRgba(0xFF4CAF50);
    case ToastView::Kind::error: return QColor::fromRgba(0xFFF44336);
    case ToastView::Kind::warning: break;
    }
    return QColor::fromRgba(0xFFD17A21);
}

char16_t iconOf(ToastView::Kind kind)
{
    switch (kind) {
    case ToastView::Kind::success: return MaterialIcons::checkCircle;
    case ToastView::Kind::error: return MaterialIcons::cancel;
    case ToastView::Kind::warning: break;
    }
    return MaterialIcons::errorOutline;
}

QFont textFont()
{
    QFont f;
    f.setPixelSize(kFontPx);
    return f;
}

// The two fades share the toastFade duration and differ only in direction and curve.
QVariantAnimation *fade(QObject *parent, qreal from, qreal to, QEasingCurve curve)
{
    auto *a = new QVariantAnimation(parent);
    a->setStartValue(from);
    a->setEndValue(to);
    a->setDuration(int(Durations::toastFade.count()));
    a->setEasingCurve(curve);
    return a;
}
} // namespace

ToastView::Kind ToastView::kindOf(int type)
{
    if (type == 1)
        return Kind::success;
    if (type == 2)
        return Kind::error;
    return Kind::warning;
}

ToastView::ToastView(const QString &text, int type, QWidget *parent) : QWidget(parent), m_kind(kindOf(type))
{
    // Toasts never take clicks, so whatever lies under them keeps working.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    layoutText(text);
    const int textHeight = int(m_lines.size()) * m_lineHeight;
    const int rowHeight = qMax(kIconSize, textHeight);
    setFixedSize(kPadding + kIconSize + kGap + m_textWidth + kPadding, kPadding + rowHeight + kPadding);
}

void ToastView::layoutText(const QString &text)
{
    const QFont font = textFont();
    const QFontMetrics fm(font);
    m_lineHeight = fm.height();
    m_lines = elidedLines(text, font, kMaxTextWidth, kMaxLines, TextBreaks::kept);
    int width = 0;
    // The width is measured from the lines actually kept, so a short text gives a narrower box.
    for (const QString &line : std::as_const(m_lines))
        width = qMax(width, fm.horizontalAdvance(line));
    // Empty text still gets one empty line, so paint has a line to lay out and the row keeps at
    // least the icon's height.
    if (m_lines.isEmpty())
        m_lines << QString();
    // Clamped so that no line can widen the box past kMaxTextWidth.
    m_textWidth = qMin(width, kMaxTextWidth);
}

void ToastView::start()
{
    // The group and both fades are children of the view, so they go when the view is deleted.
    m_animation = new QSequentialAnimationGroup(this);
    auto *in = fade(m_animation, 0.0, 1.0, QEasingCurve::InQuad);
    auto *out = fade(m_animation, 1.0, 0.0, QEasingCurve::OutQuad);
    for (auto *a : {in, out}) {
        // Each fade writes m_opacity and repaints on every value; the pause writes nothing, hence
        // the handler below.
        connect(a, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_opacity = v.toReal();
            update();
        });
    }
    m_animation->addAnimation(in);
    QPauseAnimation *stay = m_animation->addPause(int(Durations::toastShow.count()));
    m_animation->addAnimation(out);
    // A zero-length fade never reports its end value; the stay always starts fully shown.
    connect(m_animation, &QSequentialAnimationGroup::currentAnimationChanged, this, [this, stay](QAbstractAnimation *a) {
        if (a == stay) {
            m_opacity = 1;
            update();
        }
    });
    // Deletes the toast once the fade-out ends; after that the host no longer finds it among its
    // children.
    connect(m_animation, &QAbstractAnimation::finished, this, &QObject::deleteLater);
    // m_opacity starts at 0, so the first paints are invisible until the fade-in reports values.
    show();
    m_animation->start();
}

void ToastView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // One opacity covers the box, the icon and the text alike.
    p.setOpacity(m_opacity);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    p.fillPath(box, QColor::fromRgba(kBoxColor));

    const int rowTop = kPadding;
    // Recomputed from the fixed height; it equals the rowHeight the constructor used.
    const int rowHeight = height() - 2 * kPadding;
    p.setPen(iconColor(m_kind));
    p.setFont(MaterialIcons::font(kIconSize));
    // Centres the icon vertically in the row: with a rowHeight of 34 its top is 16 + (34 − 20) / 2
    // = 23.
    p.drawText(QRect(kPadding, rowTop + (rowHeight - kIconSize) / 2, kIconSize, kIconSize), Qt::AlignCenter,
               MaterialIcons::glyph(iconOf(m_kind)));

    p.setPen(Qt::white);
    p.setFont(textFont());
    const int textLeft = kPadding + kIconSize + kGap;
    // Centres the block of lines in the row: one 17 px line beside the 20 px icon starts at 16 +
    // (20 − 17) / 2 = 17.
    int y = rowTop + (rowHeight - int(m_lines.size()) * m_lineHeight) / 2;
    for (const QString &line : m_lines) {
        p.drawText(QRect(textLeft, y, m_textWidth, m_lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += m_lineHeight;
    }
}

ToastHost::ToastHost(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

ToastView *ToastHost::showToast(const QString &text, int type)
{
    auto *toast = new ToastView(text, type, this);
    place(toast);
    // Every toast is centred on the same point, so raising puts the newest over the older ones.
    toast->raise();
    toast->start();
    return toast;
}

QList<ToastView *> ToastHost::toasts() const { return findChildren<ToastView *>(Qt::FindDirectChildrenOnly); }

void ToastHost::place(ToastView *toast)
{
    // Example: a 200×66 toast in a 1280×800 host goes to (540, 367).
    toast->move((width() - toast->width()) / 2, (height() - toast->height()) / 2);
}

void ToastHost::resizeEvent(QResizeEvent *)
{
    // Centres again every toast still alive when the host changes size; ShellWindow keeps the host
    // the size of the window.
    for (ToastView *toast : toasts())
        place(toast);
}

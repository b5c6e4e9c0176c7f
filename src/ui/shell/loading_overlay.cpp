/*
 * Draws a full-window layer with a centred dark rounded box, a turning 270° arc and an optional
 * line of text, and fades it in and out; LoadingHost keeps at most one current overlay plus one
 * that is still fading out. The host parents each overlay to the window, calls fadeIn, raises the
 * `below` layer above it and resizes both overlays through an event filter on the window. With
 * dismissOnTap the overlay takes focus, swallows keys and Tab moves, and a press emits tapped,
 * which the host wires to dismissLoading. fadeOutAndDelete makes input pass through at once, fades
 * from the current opacity to zero and then deletes the overlay, which nulls the host's QPointer.
 */
#include "ui/shell/loading_overlay.h"

#include "base/durations.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {
// Pixel sizes of the box layout; boxRect and paintEvent both read them, so the painted parts stay
// inside the computed box.
constexpr int kSpinner = 40;
constexpr int kGap = 10;
constexpr int kFontPx = 15;
constexpr int kPadH = 20;
constexpr int kPadV = 15;
constexpr int kRadius = 5;
constexpr int kStroke = 3;

QFont contentFont()
{
    QFont f;
    f.setPixelSize(kFontPx);
    return f;
}
} // namespace

LoadingOverlay::LoadingOverlay(const QString &content, bool dismissOnTap, QWidget *parent)
    : QWidget(parent), m_content(content), m_dismissOnTap(dismissOnTap)
{
    // A tappable overlay needs StrongFocus to take the keyboard; otherwise it lets every mouse
    // event reach the page beneath.
    if (dismissOnTap)
        setFocusPolicy(Qt::StrongFocus);
    else
        setAttribute(Qt::WA_TransparentForMouseEvents);

    // Turns 0→360 degrees each 1000 ms, looping forever (loop count -1); only the box is
    // repainted, since nothing else changes with the angle.
    m_spin = new QVariantAnimation(this);
    m_spin->setStartValue(0.0);
    m_spin->setEndValue(360.0);
    m_spin->setDuration(1000);
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_angle = v.toReal();
        update(boxRect());
    });
}

// Example: no text gives 40+2·20 = 80 wide and 40+0+2·15 = 70 high. Text 120 px wide with font
// height 18 gives 160 wide and 40+10+18+30 = 98 high.
QRect LoadingOverlay::boxRect() const
{
    const QFontMetrics fm(contentFont());
    const int textWidth = m_content.isEmpty() ? 0 : fm.horizontalAdvance(m_content);
    const int textHeight = m_content.isEmpty() ? 0 : kGap + fm.height();
    const int w = qMax(kSpinner, textWidth) + 2 * kPadH;
    const int h = kSpinner + textHeight + 2 * kPadV;
    // Centred with integer division, so in a 800×600 overlay the 80×70 box sits at (360, 265).
    return QRect((width() - w) / 2, (height() - h) / 2, w, h);
}

void LoadingOverlay::fadeIn()
{
    // Kept in m_fade so fadeOutAndDelete can stop it before the reverse fade writes m_opacity.
    m_fade = new QVariantAnimation(this);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    m_fade->setDuration(int(Durations::loadingFade.count()));
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_opacity = v.toReal();
        update();
    });
    // A zero-length fade may end without reporting its end value.
    connect(m_fade, &QAbstractAnimation::finished, this, [this] {
        m_opacity = 1;
        update();
    });
    // Raised above its siblings here; LoadingHost then raises its `below` layer back over it.
    show();
    raise();
    if (m_dismissOnTap)
        setFocus(Qt::OtherFocusReason);
    m_spin->start();
    m_fade->start();
}

void LoadingOverlay::fadeOutAndDelete()
{
    // Input passes through from this moment, not only after the fade ends.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    clearFocus();
    // Stopping the fade-in keeps two animations from writing m_opacity; the fade-out starts
    // wherever it stopped, e.g. 0.4 → 0.
    if (m_fade)
        m_fade->stop();
    auto *out = new QVariantAnimation(this);
    out->setStartValue(m_opacity);
    out->setEndValue(0.0);
    out->setDuration(int(Durations::loadingFade.count()));
    connect(out, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_opacity = v.toReal();
        update();
    });
    // When this fires the widget is deleted later, which nulls LoadingHost's m_leaving pointer.
    connect(out, &QAbstractAnimation::finished, this, &QObject::deleteLater);
    out->start();
}

void LoadingOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_opacity);
    const QRect box = boxRect();
    QPainterPath path;
    path.addRoundedRect(QRectF(box), kRadius, kRadius);
    // The fill and everything after it are scaled by the painter opacity, so the fades affect the
    // whole box.
    p.fillPath(path, QColor::fromRgba(0xE6000000));

    // A spinner square of kSpinner px, centred horizontally on the box and kPadV below its top
    // edge.
    const QRectF spinner(box.center().x() - kSpinner / 2.0 + 0.5, box.top() + kPadV, kSpinner, kSpinner);
    QPen pen(Qt::white, kStroke);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    // Inset by the pen width so the round-capped stroke stays within the spinner square.
    const QRectF ring = spinner.adjusted(kStroke, kStroke, -kStroke, -kStroke);
    // Qt measures arcs in sixteenths of a degree; a start of -m_angle turns the 270° arc clockwise
    // as the angle grows, leaving a 90° gap.
    p.drawArc(ring, int(-m_angle * 16), 270 * 16);

    if (!m_content.isEmpty()) {
        p.setFont(contentFont());
        // A row kGap below the spinner, as tall as the font and as wide as the box, matching the
        // height boxRect reserved.
        const QRect text(box.left(), int(spinner.bottom()) + kGap, box.width(), QFontMetrics(contentFont()).height());
        p.drawText(text, Qt::AlignCenter, m_content);
    }
}

// Only reached with dismissOnTap, since the overlay is otherwise transparent to the mouse;
// accepting keeps the press from propagating to the window.
void LoadingOverlay::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    emit tapped();
}

void LoadingOverlay::keyPressEvent(QKeyEvent *event)
{
    // The page below is not usable while the overlay shows.
    event->accept();
}

// Returning true without moving focus stops Tab and Backtab from reaching the widgets under the
// overlay.
bool LoadingOverlay::focusNextPrevChild(bool) { return true; }

LoadingHost::LoadingHost(QWidget *window, QWidget *below) : QObject(window), m_window(window), m_below(below)
{
    // The host is a child of the window, and the filter lets each overlay follow the window's
    // size.
    window->installEventFilter(this);
}

bool LoadingHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize) {
        // Both the visible overlay and the one still fading out are kept at full-window size.
        for (LoadingOverlay *overlay : {m_current.data(), m_leaving.data()}) {
            if (overlay)
                overlay->setGeometry(m_window->rect());
        }
    }
    // Returns false so the window still handles its own resize.
    return false;
}

void LoadingHost::showLoading(const QString &content, bool dismissOnTap)
{
    // Replaced at once, without animation: there is never more than one.
    delete m_leaving.data();
    // The focus is recorded only when no overlay is up, so replacing one overlay with another
    // keeps the focus from before the first.
    if (m_current)
        delete m_current.data();
    else
        m_focusBefore = QApplication::focusWidget();
    auto *overlay = new LoadingOverlay(content, dismissOnTap, m_window);
    overlay->setGeometry(m_window->rect());
    m_current = overlay;
    // A tap on a dismissOnTap overlay dismisses it through the host; other overlays never receive
    // presses.
    connect(overlay, &LoadingOverlay::tapped, this, &LoadingHost::dismissLoading);
    overlay->fadeIn();
    // After fadeIn has raised the overlay, the `below` layer is raised above it again.
    m_below->raise();
}

void LoadingHost::dismissLoading()
{
    // A dismiss with nothing showing does nothing, so repeated calls are harmless.
    if (!m_current)
        return;
    // An earlier overlay still fading is deleted at once, so at most one fades.
    delete m_leaving.data();
    m_leaving = m_current;
    m_current = nullptr;
    m_leaving->fadeOutAndDelete();
    // The widget focused before the first overlay gets focus back, unless it was deleted in the
    // meantime.
    if (m_focusBefore)
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    m_focusBefore = nullptr;
}

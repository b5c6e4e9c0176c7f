/*
 * Wraps a scroll area with a footer below it and asks for more content at the end of the list. Two
 * routes reach _load: the scroll bar arriving at its maximum, or a downward wheel turn at the end,
 * which first arms the footer (canLoading) and loads on the next turn. Every state change goes
 * through setState, which tells the Footer to start or stop its spinner and repaint; a range
 * change on the scroll bar puts it back to idle. Nothing loads while m_enableLoad is false.
 */
#include "ui/widgets/common_refresh_layout.h"

#include "ui/material_icons.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>

namespace {
const QColor kGrey(0x9E, 0x9E, 0x9E);
const QColor kAccent(0x33, 0xCC, 0xCC);
constexpr int kFooterHeight = 60;
constexpr int kIconSide = 25;
constexpr int kGap = 15;
} // namespace

class CommonRefreshLayout::Footer : public QWidget
{
public:
    explicit Footer(CommonRefreshLayout *owner) : QWidget(owner), m_owner(owner), m_spin(new QVariantAnimation(this))
    {
        setFixedHeight(kFooterHeight);
        m_spin->setStartValue(0.0);
        m_spin->setEndValue(360.0);
        m_spin->setDuration(1000);
        // Loops without end until stateChanged stops it; each new value repaints the footer.
        m_spin->setLoopCount(-1);
        connect(m_spin, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    }
    void stateChanged()
    {
        if (m_owner->loadState() == LoadState::loading)
            m_spin->start();
        else
            m_spin->stop();
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QFont f = font();
        f.setPixelSize(14);
        p.setFont(f);
        const QString text = m_owner->footerText();
        const int textW = p.fontMetrics().horizontalAdvance(text);
        // Icon and text are centred as one group; canLoading has no text, so its icon sits alone
        // in the middle.
        const int total = kIconSide + (text.isEmpty() ? 0 : kGap + textW);
        const QRectF icon((width() - total) / 2.0, (height() - kIconSide) / 2.0, kIconSide, kIconSide);
        switch (m_owner->loadState()) {
        case LoadState::idle:
            MaterialIcons::draw(p, icon, MaterialIcons::arrowUpward, kGrey);
            break;
        case LoadState::canLoading:
            MaterialIcons::draw(p, icon, MaterialIcons::autorenew, kAccent);
            break;
        case LoadState::loading: {
            QPen pen(kAccent, 2);
            pen.setCapStyle(Qt::RoundCap);
            p.setPen(pen);
            // drawArc takes sixteenths of a degree, so a spin value of 90 becomes 1440; the
            // negated start makes the arc turn clockwise as the value grows, while the arc always
            // spans three quarters of the circle.
            const int start = int(m_spin->currentValue().toReal() * 16);
            p.drawArc(icon.adjusted(2, 2, -2, -2), -start, 270 * 16);
            break;
        }
        }
        p.setPen(kGrey);
        p.drawText(QRectF(icon.right() + kGap, 0, textW + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text);
    }

private:
    CommonRefreshLayout *m_owner;
    QVariantAnimation *m_spin;
};

CommonRefreshLayout::CommonRefreshLayout(QAbstractScrollArea *child, bool enableLoad, std::function<void()> onLoad,
                                         QWidget *parent)
    : QWidget(parent), m_child(child), m_enableLoad(enableLoad), m_onLoad(std::move(onLoad)), m_footer(new Footer(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(child, 1);
    // The child takes all the stretch; the footer keeps its fixed 60-pixel height below it.
    layout->addWidget(m_footer);

    QScrollBar *bar = child->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &CommonRefreshLayout::_onScroll);
    // A changed list means a rebuilt view: the footer starts idle again.
    connect(bar, &QScrollBar::rangeChanged, this, [this] { reset(); });
    child->viewport()->installEventFilter(this);
}

QString CommonRefreshLayout::footerText() const
{
    switch (m_state) {
    case LoadState::idle:
        return QStringLiteral("下拉加载更多");
    case LoadState::canLoading:
        return {};
    case LoadState::loading:
        return QStringLiteral("加载中");
    }
    return {};
}

void CommonRefreshLayout::setEnableLoad(bool enableLoad) { m_enableLoad = enableLoad; }

void CommonRefreshLayout::reset() { setState(LoadState::idle); }

void CommonRefreshLayout::setState(LoadState state)
{
    // An unchanged state returns early, so a repeated load call neither restarts the spinner nor
    // repaints.
    if (m_state == state)
        return;
    m_state = state;
    m_footer->stateChanged();
}

void CommonRefreshLayout::_load()
{
    // With loading switched off, neither route changes the state or calls onLoad.
    if (!m_enableLoad)
        return;
    setState(LoadState::loading);
    if (m_onLoad)
        m_onLoad();
}

void CommonRefreshLayout::_onScroll(int value)
{
    // Reaching the end by any scroll loads at once, skipping the armed step the wheel route has.
    if (value == m_child->verticalScrollBar()->maximum())
        _load();
}

bool CommonRefreshLayout::eventFilter(QObject *watched, QEvent *event)
{
    // Pulling on past the end: the first pull arms the footer, the next one loads.
    if (watched == m_child->viewport() && event->type() == QEvent::Wheel && m_enableLoad) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        const QScrollBar *bar = m_child->verticalScrollBar();
        // A negative vertical delta is a turn toward the end of the list; turns before the bar is
        // at its maximum do nothing.
        if (wheel->angleDelta().y() < 0 && bar->value() == bar->maximum()) {
            if (m_state == LoadState::idle)
                setState(LoadState::canLoading);
            else
                _load();
        }
    }
    // The base result is returned, so the wheel event still reaches the viewport.
    return QWidget::eventFilter(watched, event);
}

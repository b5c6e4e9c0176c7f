/*
 * Builds the prompt editor drawer: a row of three tab labels above a stacked widget holding the
 * draw, mix and image-to-text bodies, which all share one edit controller obtained through the
 * registry. setCurrentTab keeps the stacked page and the labels' selected look in step, and both a
 * tap on a label and a sideways wheel swipe go through it. The drawer paints its own dark fill
 * behind the children.
 */
#include "paint/view/new_paint_edit_widget.h"

#include "base/registry.h"
#include "paint/new_pain_edit_controller.h"
#include "paint/view/paint_image_to_text_tab_widget.h"
#include "paint/view/paint_mix_tab_widget.h"
#include "paint/view/paint_tab_widget.h"
#include "ui/shell/ex_theme.h"
#include "ui/widgets/ink_well.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {
constexpr int kTabBarHeight = 50;
// Qt reports wheel angle in eighths of a degree, and most wheels send 120 per notch, so one full
// notch sideways switches one tab.
constexpr int kSwipeStep = 120;
const QColor kDrawerColor(0x20, 0x20, 0x22);

// One label of the tab bar: white and bold with a short blue bar under it while selected.
class EditTabLabel : public InkWell
{
public:
    EditTabLabel(const QString &text, std::function<void()> onTap, QWidget *parent)
        : InkWell(std::move(onTap), parent), m_text(text)
    {
        setObjectName(text);
        setAccessibleRole(QAccessible::PageTab);
        setLabel(text);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(kTabBarHeight);
        QFont f = font();
        f.setPixelSize(15);
        f.setBold(true);
        // The width is measured with the bold font and 12 px padding each side, so the label does
        // not change width when selection turns bold on or off.
        setFixedWidth(QFontMetrics(f).horizontalAdvance(m_text) + 24);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QFont f = font();
        f.setPixelSize(15);
        // Only the selected label is bold and white; the others use the theme's secondary text
        // colour.
        f.setBold(isSelected());
        p.setFont(f);
        p.setPen(isSelected() ? QColor(Qt::white) : ExTheme::secondTextColor());
        p.drawText(rect(), Qt::AlignCenter, m_text);
        if (isSelected()) {
            const int w = QFontMetrics(f).horizontalAdvance(m_text);
            // The bar is as wide as the text, centred, 3 px tall and its top 8 px above the
            // label's bottom edge.
            p.fillRect(QRect((width() - w) / 2, height() - 8, w, 3), ExTheme::pcHomeLeftMenuSelectedColor());
        }
    }

private:
    QString m_text;
};
} // namespace

NewPaintEditWidget::NewPaintEditWidget(QWidget *parent)
    : QWidget(parent), m_controller(Registry::put(new NewPainEditController)), m_bodies(new QStackedWidget(this)),
      m_paint(new PaintTabWidget(m_controller)), m_mix(new PaintMixTabWidget(m_controller)),
      m_imageToText(new PaintImageToTextTabWidget(m_controller))
{
    setObjectName(QStringLiteral("NewPaintEditWidget"));
    setFixedWidth(kWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(12, 0, 12, 0);
    bar->setSpacing(0);
    const QStringList names{QStringLiteral("绘图"), QStringLiteral("混图"), QStringLiteral("图生文")};
    for (int i = 0; i < names.size(); ++i) {
        // The index is captured by value, so each label opens its own body.
        auto *tab = new EditTabLabel(names[i], [this, i] { setCurrentTab(i); }, this);
        m_tabs.push_back(tab);
        bar->addWidget(tab);
    }
    bar->addStretch();
    column->addLayout(bar);
    m_bodies->addWidget(m_paint);
    m_bodies->addWidget(m_mix);
    m_bodies->addWidget(m_imageToText);
    column->addWidget(m_bodies, 1);
    // Also marks the first label as selected, which the stack's own default page would not do.
    setCurrentTab(0);
}

int NewPaintEditWidget::currentTab() const { return m_bodies->currentIndex(); }

void NewPaintEditWidget::setCurrentTab(int index)
{
    m_bodies->setCurrentIndex(index);
    // Every entry of m_tabs was created as an EditTabLabel in the constructor, so the downcast
    // matches; exactly one label, the one at index, ends up selected.
    for (size_t i = 0; i < m_tabs.size(); ++i)
        static_cast<EditTabLabel *>(m_tabs[i])->setSelected(int(i) == index);
}

void NewPaintEditWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), kDrawerColor);
}

void NewPaintEditWidget::wheelEvent(QWheelEvent *event)
{
    // A sideways swipe that no inner row took switches to the neighbouring tab.
    m_swipe += event->angleDelta().x();
    // Deltas add up across events; two sideways deltas of -60 reach -120 and move to the next tab,
    // while positive deltas move back one.
    if (std::abs(m_swipe) >= kSwipeStep) {
        const int next = currentTab() + (m_swipe < 0 ? 1 : -1);
        // The sum is reset even when there is no neighbour, so swiping past the first or last tab
        // builds up no pending switch.
        m_swipe = 0;
        if (next >= 0 && next < m_bodies->count())
            setCurrentTab(next);
    }
    // Accepted so the wheel event does not travel on to the parent widgets.
    event->accept();
}

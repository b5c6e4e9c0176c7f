/*
 * Pairs a QTabBar with a QStackedWidget, and the tab index drives the page index. setPages
 * rebuilds both with the bar's signals blocked, then sets both indexes itself.
 */
#include "assistant/view/assistant_tab_view.h"

#include "ui/plain_mnemonic_text.h"
#include "ui/widgets/focus_ring.h"

#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

AssistantTabView::AssistantTabView(QWidget *parent)
    : QWidget(parent), m_tabs(new QTabBar(this)), m_stack(new QStackedWidget(this))
{
    // Tabs keep their natural width and scroll with buttons when they overflow, rather than
    // stretching across the bar.
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setDrawBase(false);
    m_tabs->setCursor(Qt::PointingHandCursor);
    FocusRing::makeTabStop(m_tabs);
    m_tabs->setAccessibleName(QStringLiteral("助理分类"));
    m_tabs->setStyleSheet(QStringLiteral(
        "QTabBar { background: transparent; }"
        "QTabBar::tab { background: transparent; color: #c4c4c4; font-size: 17px; padding: 6px 14px 8px 14px;"
        " border: none; border-bottom: 2px solid transparent; }"
        "QTabBar::tab:selected { color: white; font-weight: bold; border-bottom: 2px solid #0258F6; }"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(28, 0, 28, 0);
    bar->addWidget(m_tabs);
    bar->addStretch(1);
    column->addLayout(bar);
    column->addWidget(m_stack, 1);
    connect(m_tabs, &QTabBar::currentChanged, m_stack, [this](int index) {
        // Indexes out of the stack's range are ignored, such as -1 while the tabs are cleared.
        if (index >= 0 && index < m_stack->count())
            m_stack->setCurrentIndex(index);
    });
}

void AssistantTabView::setPages(const QStringList &labels, const QList<QWidget *> &pages, bool resetSelection)
{
    // currentIndex is -1 when there are no tabs, so qMax makes that 0.
    const int keep = resetSelection ? 0 : qMax(0, m_tabs->currentIndex());
    // With currentChanged blocked, removing and adding tabs does not switch pages mid-rebuild, so
    // the stack's index is set below by hand.
    const QSignalBlocker blocker(m_tabs);
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    // widget(0) returns null once the stack is empty, which ends the loop. deleteLater waits until
    // control returns to the event loop, so old pages are not destroyed while their own code may
    // still be running.
    while (QWidget *old = m_stack->widget(0)) {
        m_stack->removeWidget(old);
        old->deleteLater();
    }
    for (const QString &label : labels)
        m_tabs->addTab(plainMnemonicText(label));
    for (QWidget *page : pages)
        m_stack->addWidget(page);
    // A kept index past the new pages falls back to 0, e.g. index 3 with 2 new pages becomes 0.
    const int index = keep < m_stack->count() ? keep : 0;
    m_tabs->setCurrentIndex(index);
    // Skips setting the stack's index when there are no pages.
    if (m_stack->count() > 0)
        m_stack->setCurrentIndex(index);
}

int AssistantTabView::currentIndex() const { return m_tabs->currentIndex(); }

QWidget *AssistantTabView::currentPage() const { return m_stack->currentWidget(); }

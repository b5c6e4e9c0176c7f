#include "paint/view/new_paint_panel_view.h"

#include "base/registry.h"
#include "paint/home_paint_chat_controller.h"
#include "paint/view/new_home_paint_conversation_list_view.h"
#include "ui/shell/ex_theme.h"

#include <QHBoxLayout>
#include <QLabel>

NewPaintPanelView::NewPaintPanelView(QWidget *parent)
    : QWidget(parent), m_controller(Registry::find<HomePaintChatController>())
{
    ExTheme::fill(this, ExTheme::pcHomeDefaultBgColor());
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *divider = new QWidget(this);
    divider->setFixedWidth(1);
    ExTheme::fill(divider, QColor(255, 255, 255, 20));
    row->addWidget(divider);

    auto *stack = new QWidget(this);
    auto *paneRow = new QHBoxLayout(stack);
    paneRow->setContentsMargins(0, 0, kDrawerWidth, 0);
    m_pane = new NewHomePaintConversationListView(
        m_controller, [this](const QString &prompt) { _setEditorPrompt(prompt); }, stack);
    paneRow->addWidget(m_pane);
    row->addWidget(stack, 1);
    m_drawer = _buildEditDrawer();
    m_drawer->setParent(this);

    if (m_controller && m_controller->drawPicChatList.isEmpty())
        m_controller->refresh();
}

QWidget *NewPaintPanelView::_buildEditDrawer()
{
    auto *drawer = new QWidget;
    drawer->setObjectName(QStringLiteral("paintEditDrawerSlot"));
    ExTheme::fill(drawer, ExTheme::pcHomeLeftMenuColor());
    auto *column = new QVBoxLayout(drawer);
    column->setContentsMargins(20, 30, 20, 30);
    m_drawerPrompt = new QLabel(drawer);
    m_drawerPrompt->setTextFormat(Qt::PlainText);
    m_drawerPrompt->setWordWrap(true);
    m_drawerPrompt->setStyleSheet(QStringLiteral("color: #aaaaaa; font-size: 14px;"));
    column->addWidget(m_drawerPrompt);
    column->addStretch(1);
    return drawer;
}

void NewPaintPanelView::_setEditorPrompt(const QString &prompt)
{
    if (m_drawerPrompt)
        m_drawerPrompt->setText(prompt);
}

void NewPaintPanelView::resizeEvent(QResizeEvent *)
{
    m_drawer->setGeometry(width() - kDrawerWidth, 0, kDrawerWidth, height());
    m_drawer->raise();
}

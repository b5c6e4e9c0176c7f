/*
 * Lays out the painting page: a 1 px divider and the task pane in a row, with the editor drawer as
 * a free child placed over the right kDrawerWidth pixels on each resize. The pane's holder keeps a
 * right margin equal to the drawer width, so cards are never covered by it. Example prompts chosen
 * in the pane are written into the editor controller's prompt. If the task list starts out empty,
 * the page asks the controller to refresh.
 */
#include "paint/view/new_paint_panel_view.h"

#include "base/registry.h"
#include "paint/home_paint_chat_controller.h"
#include "paint/new_pain_edit_controller.h"
#include "paint/view/new_home_paint_conversation_list_view.h"
#include "paint/view/new_paint_edit_widget.h"
#include "ui/shell/ex_theme.h"

#include <QHBoxLayout>

NewPaintPanelView::NewPaintPanelView(QWidget *parent)
    : QWidget(parent), m_controller(Registry::find<HomePaintChatController>()),
      m_editor(Registry::put(new NewPainEditController))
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
    // Leaves room on the right for the drawer, which is placed over this area in resizeEvent.
    paneRow->setContentsMargins(0, 0, kDrawerWidth, 0);
    m_pane = new NewHomePaintConversationListView(
        m_controller, [this](const QString &prompt) { _setEditorPrompt(prompt); }, stack);
    paneRow->addWidget(m_pane);
    row->addWidget(stack, 1);
    m_drawer = _buildEditDrawer();

    // Loads only when there is nothing yet, so returning to the page keeps the cards already held.
    if (m_controller && m_controller->drawPicChatList.isEmpty())
        m_controller->refresh();
}

NewPaintEditWidget *NewPaintPanelView::_buildEditDrawer() { return new NewPaintEditWidget(this); }

void NewPaintPanelView::_setEditorPrompt(const QString &prompt)
{
    // The editor controller is held through a QPointer; if it is gone the example prompt is
    // dropped.
    if (m_editor)
        m_editor->promptController.set(prompt);
}

void NewPaintPanelView::resizeEvent(QResizeEvent *)
{
    m_drawer->setGeometry(width() - kDrawerWidth, 0, kDrawerWidth, height());
    // Raised so the drawer stays above the pane row beneath it.
    m_drawer->raise();
}

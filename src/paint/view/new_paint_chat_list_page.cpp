/*
 * Supplies the page's content, a new painting panel, whenever the page builds it.
 */
#include "paint/view/new_paint_chat_list_page.h"

#include "paint/view/new_paint_panel_view.h"

QWidget *NewPaintChatListPage::buildRealContent() { return new NewPaintPanelView; }

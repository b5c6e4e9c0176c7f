/*
 * Places the square's recommendation panel in a column with an 18-pixel top margin.
 */
#include "assistant/view/new_pc_square_view.h"

#include "assistant/view/square_recommend_list_panel.h"

#include <QVBoxLayout>

NewPcSquareView::NewPcSquareView(QWidget *parent) : QWidget(parent), m_panel(new SquareRecommendListPanel(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 18, 0, 0);
    column->addWidget(m_panel);
}

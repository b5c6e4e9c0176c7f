#include "paint/view/new_paint_recommend_list_view.h"

#include "base/navigator.h"
#include "base/registry.h"
#include "paint/paint_recommend_list_controller.h"
#include "paint/view/paint_recommend_list_panel.h"
#include "ui/shell/kavri_error_view.h"
#include "ui/widgets/new_ai_btn_view.h"

#include <QVBoxLayout>

PaintRecommendListController *NewPaintRecommendListView::registerController()
{
    // An earlier registration wins; the gallery then keeps the categories it loaded.
    Registry::put(new PaintRecommendListController);
    return Registry::find<PaintRecommendListController>();
}

NewPaintRecommendListView::NewPaintRecommendListView(QWidget *parent) : QWidget(parent)
{
    m_controller = registerController();
    m_panel = new PaintRecommendListPanel(m_controller);
    QPointer<PaintRecommendListController> c(m_controller);
    m_errorView = new KavriErrorView(m_panel, m_controller && m_controller->loadError(), false, [c] {
        if (c)
            c->getPaintRecommendInfo();
    });
    // Made before the list joins the window: the works come later and join the Tab order at
    // its end, so a button made after the list would be left behind them, out of reach.
    auto *generate = new NewAiBtnView([] { nav().toNamed(QStringLiteral("/paint_chat_list_page")); },
                                      QStringLiteral("生成绘画"), 50, NewAiBtnView::style(14, true), true,
                                      NewAiBtnView::kEnableColor, this);
    generate->setObjectName(QStringLiteral("paintGenerate"));
    generate->setFixedSize(250, 50);
    m_generate = generate;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_errorView);
    if (m_controller)
        m_controller->loadError.listen(this, [this] { m_errorView->setNetError(m_controller->loadError()); });
}

void NewPaintRecommendListView::resizeEvent(QResizeEvent *)
{
    m_generate->move((width() - m_generate->width()) / 2, height() - 30 - m_generate->height());
    m_generate->raise();
}

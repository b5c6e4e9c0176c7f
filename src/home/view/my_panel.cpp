/*
 * The "我的" panel: a tab view holding the user's assistants and the knowledge-base list. It
 * registers the knowledge-base controllers in the shared registry and links the hit-content
 * controller to the data-set one.
 */
#include "home/view/my_panel.h"

#include "assistant/select_ai_assistant_controller.h"
#include "assistant/view/assistant_tab_view.h"
#include "assistant/view/pc_home_square_my_assistant_view.h"
#include "base/registry.h"
#include "base/navigator.h"
#include "knowledge/hit_content_controller.h"
#include "knowledge/new_file_panel_controller.h"
#include "knowledge/view/file_data_set_list_view.h"

#include <QVBoxLayout>

MyPanel::MyPanel(QWidget *parent)
    : QWidget(parent), m_tabs(new AssistantTabView(this)),
      m_assistants(new PcHomeSquareMyAssistantView(Registry::find<SelectAiAssistantController>()))
{
    // The first panel's controllers win; later panels share them.
    auto *panel = Registry::put(new NewFilePanelController);
    Registry::put(new HitContentController)->followDataSets(panel);
    // A null item opens the add-data-set route; any other item opens its detail page with the
    // item's id.
    auto *knowledgeBases = new FileDataSetListView(panel, [](const std::shared_ptr<DataSetListModel> &item) {
        if (!item)
            nav().toNamed(QStringLiteral("/add_data_set"));
        else
            nav().toNamed(QStringLiteral("/data_set_detail"), QVariantMap{{QStringLiteral("id"), item->id}});
    });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 20, 0, 0);
    column->addWidget(m_tabs);
    m_tabs->setPages({QStringLiteral("智能体"), QStringLiteral("知识库")}, {m_assistants, knowledgeBases}, true);
}

#include "assistant/view/my_panel.h"

#include "assistant/select_ai_assistant_controller.h"
#include "assistant/view/assistant_tab_view.h"
#include "assistant/view/pc_home_square_my_assistant_view.h"
#include "base/registry.h"

#include <QVBoxLayout>

MyPanel::MyPanel(QWidget *parent)
    : QWidget(parent), m_tabs(new AssistantTabView(this)),
      m_assistants(new PcHomeSquareMyAssistantView(Registry::find<SelectAiAssistantController>()))
{
    // HOOK: register NewFilePanelController and HitContentController here once the knowledge
    // bases land, and give the "知识库" page FileDataSetListView with the tap callback.
    auto *knowledgeBases = new QWidget;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 20, 0, 0);
    column->addWidget(m_tabs);
    m_tabs->setPages({QStringLiteral("智能体"), QStringLiteral("知识库")}, {m_assistants, knowledgeBases}, true);
}

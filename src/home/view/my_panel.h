#pragma once

#include <QWidget>

class AssistantTabView;
class PcHomeSquareMyAssistantView;

// The "我的" panel of the main window: the tabs "智能体" (own assistants) and "知识库".
class MyPanel : public QWidget
{
    Q_OBJECT
public:
    explicit MyPanel(QWidget *parent = nullptr);

    AssistantTabView *tabs() const { return m_tabs; }
    PcHomeSquareMyAssistantView *assistantsView() const { return m_assistants; }

private:
    AssistantTabView *m_tabs;
    PcHomeSquareMyAssistantView *m_assistants;
};

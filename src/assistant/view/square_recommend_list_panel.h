#pragma once

#include <QPointer>
#include <QWidget>

class AiAssistantBigItemView;
class AssistantTabView;
class KavriErrorView;
class SelectAiAssistantController;

// The assistant square: one tab per category, each a grid of its assistants. A card
// attaches and chooses its assistant.
class SquareRecommendListPanel : public QWidget
{
    Q_OBJECT
public:
    explicit SquareRecommendListPanel(QWidget *parent = nullptr);

    AssistantTabView *tabs() const { return m_tabs; }
    KavriErrorView *errorView() const { return m_error; }
    // The cards of the page shown.
    QList<AiAssistantBigItemView *> currentCards() const;

private:
    void _rebuild();
    void _syncHover();

    QPointer<SelectAiAssistantController> m_select;
    AssistantTabView *m_tabs;
    KavriErrorView *m_error;
    int m_tabCount = 0;
};

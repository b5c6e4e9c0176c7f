#pragma once

#include <QPointer>
#include <QWidget>

class AiAssistantBigItemView;
class CardGrid;
class KavriErrorView;
class SelectAiAssistantController;

// The "智能体" tab: the user's own assistants after the create tile. A card chooses its
// assistant without attaching; the tile opens quick creation.
class PcHomeSquareMyAssistantView : public QWidget
{
    Q_OBJECT
public:
    explicit PcHomeSquareMyAssistantView(SelectAiAssistantController *select, QWidget *parent = nullptr);

    KavriErrorView *errorView() const { return m_error; }
    QList<AiAssistantBigItemView *> cards() const;

private:
    void _rebuild();
    void _syncHover();

    QPointer<SelectAiAssistantController> m_select;
    CardGrid *m_grid;
    KavriErrorView *m_error;
};

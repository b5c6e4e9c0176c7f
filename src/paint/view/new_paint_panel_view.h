#pragma once

#include <QPointer>
#include <QWidget>

class HomePaintChatController;
class NewHomePaintConversationListView;
class NewPainEditController;
class NewPaintEditWidget;

// The painting page's content: a thin divider, the task pane, and the prompt editor
// drawer over the pane's right 361 px.
class NewPaintPanelView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDrawerWidth = 361;

    explicit NewPaintPanelView(QWidget *parent = nullptr);

    NewHomePaintConversationListView *pane() const { return m_pane; }
    NewPaintEditWidget *editDrawer() const { return m_drawer; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    NewPaintEditWidget *_buildEditDrawer();
    void _setEditorPrompt(const QString &prompt);

    QPointer<HomePaintChatController> m_controller;
    QPointer<NewPainEditController> m_editor;
    NewHomePaintConversationListView *m_pane = nullptr;
    NewPaintEditWidget *m_drawer = nullptr;
};

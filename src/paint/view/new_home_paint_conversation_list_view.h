#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class HomePaintChatController;
class KavriErrorView;
class PaintTaskListView;
class QStackedLayout;

// The task pane of the painting page: header, the list of cards (or the spinner, or the
// empty state with three examples) inside the network-error view, and the button back to
// the newest card.
class NewHomePaintConversationListView : public QWidget
{
    Q_OBJECT
public:
    // `onExamplePrompt` puts an example into the editor's prompt box.
    NewHomePaintConversationListView(HomePaintChatController *controller,
                                     std::function<void(const QString &)> onExamplePrompt, QWidget *parent = nullptr);

    // The three example buttons of the empty state and their prompts.
    static const std::vector<std::pair<QString, QString>> &examples();

    PaintTaskListView *list() const { return m_list; }
    KavriErrorView *errorView() const { return m_errorView; }
    QWidget *emptyState() const { return m_empty; }
    QWidget *spinner() const { return m_spinner; }
    QWidget *backToBottom() const { return m_backToBottom; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *_buildHeader();
    QWidget *_buildDefaultEmptyPanel();
    void _syncBody();

    QPointer<HomePaintChatController> m_controller;
    std::function<void(const QString &)> m_onExamplePrompt;
    KavriErrorView *m_errorView = nullptr;
    QStackedLayout *m_stack = nullptr;
    PaintTaskListView *m_list = nullptr;
    QWidget *m_empty = nullptr;
    QWidget *m_spinner = nullptr;
    QWidget *m_backToBottom = nullptr;
};

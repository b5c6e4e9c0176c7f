#pragma once

#include <QPointer>
#include <QWidget>

class AppSettingModel;
class ChatComposer;
class ChatMessageListView;
class HomeChatController;
class InkWellIconTextBtn;
class KavriErrorView;
class NewHomeChatDrawerController;
class QLabel;
struct ChatReferModel;

// The conversation pane: the message list with the composer over it, the loading spinner,
// "展开" while no side panel is open and the footer line. It holds no state: it reads the
// chat and side-panel controllers and calls them.
class NewHomeConversationListView : public QWidget
{
    Q_OBJECT
public:
    explicit NewHomeConversationListView(QWidget *parent = nullptr);

    ChatMessageListView *messageList() const { return m_list; }
    ChatComposer *composer() const { return m_composer; }
    QWidget *mainLayer() const { return m_main; }
    QWidget *spinner() const { return m_spinner; }
    // Stands in for the main layer while the assistant list could not be loaded.
    KavriErrorView *errorView() const { return m_errorView; }
    InkWellIconTextBtn *expandButton() const { return m_expand; }
    QLabel *footer() const { return m_footer; }
    // The main layer's left inset: 0 while the drawer or the reference panel is open, else 40.
    int leftInset() const;

    // The message items' link and reference actions.
    void onLinkTap(const QString &address);
    void onReferenceTap(const ChatReferModel &reference);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _syncVisibility();
    // The reference panel or the role settings is open.
    bool _sidePanelOpen() const;
    void _syncPanels();
    void _layout();
    // The composer takes the keys: now, or once it shows; unless another field has them,
    // when not `overOtherFields`.
    void _focusComposer(bool overOtherFields = false);
    // Gives the composer's field the keyboard once it shows, if it was asked for since.
    void _focusComposerWhenShown();

    QPointer<HomeChatController> m_chat;
    QPointer<NewHomeChatDrawerController> m_drawer;
    QPointer<AppSettingModel> m_setting;
    QWidget *m_main;
    ChatMessageListView *m_list;
    ChatComposer *m_composer;
    QWidget *m_spinner;
    KavriErrorView *m_errorView;
    InkWellIconTextBtn *m_expand;
    QLabel *m_footer;
    bool m_focusComposer = false;
    bool m_focusOverFields = false;
    bool m_editing = false; // a question is being edited
    bool m_regenerating = false; // the composer offers "重新生成" instead of its field
    bool m_sidePanelOpen = false;
    bool m_referenceOpen = false;
};

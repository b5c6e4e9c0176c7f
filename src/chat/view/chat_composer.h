#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class AppSettingModel;
class ChatUploadFileItemView;
class GrowingTextEdit;
class HomeChatController;
class InkWell;
class InkWellIcon;
class InkWellIconTextBtn;
class NewAiBtnView;
class NewSendBtnView;
class QHBoxLayout;
class QLabel;
class QScrollArea;

// The composer of the chat pane: the intro (centred mode), "开启新对话" and back-to-bottom
// above the input box, and either "重新生成" (after a failed reply) or the input box with
// the add-file button, the attachment strip, the growing text field and the send button.
class ChatComposer : public QWidget
{
    Q_OBJECT
public:
    explicit ChatComposer(HomeChatController *chat, QWidget *parent = nullptr);

    // Submitting: the send button and Enter. Only when the controller allows sending.
    void submit();
    // The text of a tag: into the field; sent at once when the chat is idle.
    void submitTag(const QString &text);
    // Text into the field, not sent (a link that is not a web address).
    void setComposerText(const QString &text);

    bool isCentred() const { return m_centred; }
    QWidget *inputBox() const { return m_box; }
    GrowingTextEdit *textField() const { return m_field; }
    NewSendBtnView *sendButton() const { return m_send; }
    InkWellIcon *addFileButton() const { return m_addFile; }
    NewAiBtnView *regenerateButton() const { return m_regenerate; }
    InkWellIconTextBtn *newChatButton() const { return m_newChat; }
    InkWell *backToBottomButton() const { return m_backToBottom; }
    QLabel *introTitle() const { return m_introTitle; }
    QLabel *introBrief() const { return m_introBrief; }
    QScrollArea *attachmentStrip() const { return m_strip; }
    QList<ChatUploadFileItemView *> attachmentViews() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *_buildInputBox();
    void _syncMode();
    void _syncIntro();
    void _elideIntroTitle();
    void _fitCentredBox();
    void _syncFloating();
    void _syncSend();
    void _syncAttachments();
    void _syncText();
    void _keepSelection();
    void _syncSelection();

    QPointer<HomeChatController> m_chat;
    QPointer<AppSettingModel> m_setting;
    bool m_centred = false;
    QWidget *m_intro;
    QLabel *m_introTitle;
    QString m_introText; // the whole title; the label may show it elided
    QLabel *m_introBrief;
    QWidget *m_floating;
    InkWellIconTextBtn *m_newChat;
    InkWell *m_backToBottom;
    NewAiBtnView *m_regenerate;
    QWidget *m_box = nullptr;
    InkWellIcon *m_addFile = nullptr;
    QScrollArea *m_strip = nullptr;
    QHBoxLayout *m_stripRow = nullptr;
    GrowingTextEdit *m_field = nullptr;
    NewSendBtnView *m_send = nullptr;
};

#pragma once

#include <QWidget>

#include <functional>
#include <memory>

struct ChatMsgModel;
class GrowingTextEdit;
class NewAiBtnView;

// The inline editor of a question. What is typed lives in the message's `editText`, so it
// survives rebuilds of the list and a later reopening of the editor. Its box is the
// contents rectangle: it lines up with the assistant's bubbles on the left.
class ChatMsgEditor : public QWidget
{
    Q_OBJECT
public:
    ChatMsgEditor(std::shared_ptr<ChatMsgModel> message, std::function<void()> onCancel,
                  std::function<void(const QString &)> onSend, QWidget *parent = nullptr);

    GrowingTextEdit *field() const { return m_field; }
    NewAiBtnView *cancelButton() const { return m_cancel; }
    NewAiBtnView *sendButton() const { return m_send; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void _cancel();
    void _send();

    std::shared_ptr<ChatMsgModel> m_message;
    std::function<void()> m_onCancel;
    std::function<void(const QString &)> m_onSend;
    GrowingTextEdit *m_field;
    NewAiBtnView *m_cancel;
    NewAiBtnView *m_send;
};

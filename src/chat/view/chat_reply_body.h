#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AiThinkView;
class MarkDownView;
struct ChatMsgModel;

// The content of a finished or streaming reply: the thinking block, then the answer
// (the text after the first "</think>") as markdown. `sync` follows the message's text. A
// reply still streaming, or one that ended unfinished (stopped, cut, failed), shows the
// answer's settled part; each change is laid out before it is painted.
class ChatReplyBody : public QWidget
{
    Q_OBJECT
public:
    struct Options {
        std::optional<QString> buttonRedirectUrl;
        std::function<void(const QString &)> onLinkTap;
        std::function<void(const QString &)> onTagTap;
    };

    ChatReplyBody(std::shared_ptr<ChatMsgModel> message, Options options, QWidget *parent = nullptr);

    void sync();
    void setButtonRedirectUrl(const std::optional<QString> &buttonRedirectUrl);
    // The answer part shown right now.
    QString answerText() const;
    MarkDownView *answerView() const { return m_answer; }
    AiThinkView *thinkView() const { return m_think; }

private:
    std::shared_ptr<ChatMsgModel> m_message;
    Options m_options;
    AiThinkView *m_think;
    MarkDownView *m_answer;
};

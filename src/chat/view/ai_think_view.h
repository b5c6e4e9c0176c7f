#pragma once

#include <QWidget>

#include <memory>

struct ChatMsgModel;
class CircularProgressIndicator;
class InkWell;
class QLabel;

// The thinking part of a reply as a collapsible block: "思考中..." while it runs, then
// "已深度思考" with the time it took when the reply was watched while thinking. The
// times and the expanded flag live in the message, so they survive rebuilds of the list.
class AiThinkView : public QWidget
{
    Q_OBJECT
public:
    explicit AiThinkView(std::shared_ptr<ChatMsgModel> message, QWidget *parent = nullptr);

    // Shows another message (or the same one after it changed); call on every token.
    void setMessage(std::shared_ptr<ChatMsgModel> message);
    void rebuild();

    // What is shown right now.
    bool isEmpty() const { return m_empty; }
    QString label() const;
    bool isExpanded() const { return m_expanded; }
    QString bodyText() const;   // "" when no body text is shown
    bool isProgressShown() const;
    InkWell *headerRow() const { return m_header; }

private:
    void _toggle();

    std::shared_ptr<ChatMsgModel> m_message;
    bool m_expanded = true;
    bool m_empty = true;
    InkWell *m_header;
    QLabel *m_label;
    QLabel *m_arrow;
    QWidget *m_body;
    QLabel *m_bodyText;
    CircularProgressIndicator *m_progress;
};

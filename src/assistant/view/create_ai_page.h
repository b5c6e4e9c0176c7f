#pragma once

#include <QPointer>
#include <QWidget>

class AiInputView;
class CreateAiController;
class NewAiBtnView;

// The quick-creation page, route "/create_ai": a name and a role setting, then "创建智能体".
class CreateAiPage : public QWidget
{
    Q_OBJECT
public:
    explicit CreateAiPage(QWidget *parent = nullptr);

    AiInputView *nameInput() const { return m_name; }
    AiInputView *preferenceInput() const { return m_preference; }
    NewAiBtnView *createButton() const { return m_create; }

private:
    QPointer<CreateAiController> m_controller;
    AiInputView *m_name;
    AiInputView *m_preference;
    NewAiBtnView *m_create;
};

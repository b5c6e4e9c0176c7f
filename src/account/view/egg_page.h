/*
 * Declares the tester environment page and read-only accessors for the widgets its constructor
 * creates: the environment buttons, the two host fields and the submit button.
 */
#pragma once

#include <QWidget>

#include <vector>

class QLineEdit;
class QPushButton;
class NewAiBtnView;

// The environment page for testers, route "/egg".
class EggPage : public QWidget
{
    Q_OBJECT
public:
    explicit EggPage(QWidget *parent = nullptr);

    // In order: "线上", "开发", "本地", "测试".
    const std::vector<QPushButton *> &envButtons() const { return m_envButtons; }
    QLineEdit *aiHostField() const { return m_aiHost; }
    QLineEdit *businessHostField() const { return m_businessHost; }
    NewAiBtnView *submitButton() const { return m_submit; }

private:
    std::vector<QPushButton *> m_envButtons;
    QLineEdit *m_aiHost = nullptr;
    QLineEdit *m_businessHost = nullptr;
    NewAiBtnView *m_submit = nullptr;
};

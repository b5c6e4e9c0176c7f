/*
 * Declares the sign-in page; its accessors hand out the page's boxes, buttons and consent controls
 * so that callers can reach them.
 */
#pragma once

#include <QPointer>
#include <QWidget>

class LoginPageController;
class QCheckBox;
class QLineEdit;
class QPushButton;
class NewAiBtnView;
class PrivacyView;

// The sign-in page, route "/login".
class NewLoginPage : public QWidget
{
    Q_OBJECT
public:
    // The sentence is both the check box's accessible name and the PrivacyView's text. The two
    // words must appear in it exactly as written to become links.
    static inline const QString kPrivacySentence = QStringLiteral("我已阅读并同意《服务协议》与《隐私协议》");
    static inline const QString kServiceWord = QStringLiteral("《服务协议》");
    static inline const QString kPrivacyWord = QStringLiteral("《隐私协议》");

    explicit NewLoginPage(QWidget *parent = nullptr);

    QLineEdit *phoneField() const { return m_phone; }
    QLineEdit *codeField() const { return m_code; }
    QPushButton *codeButton() const { return m_codeButton; }
    NewAiBtnView *loginButton() const { return m_login; }
    QCheckBox *agreeBox() const { return m_agree; }
    PrivacyView *privacyView() const { return m_privacy; }

private:
    QWidget *_buildCodeButton();
    void _syncCodeButton();

    // A QPointer lets the button lambdas test whether the controller still exists.
    QPointer<LoginPageController> m_controller;
    QLineEdit *m_phone = nullptr;
    QLineEdit *m_code = nullptr;
    QPushButton *m_codeButton = nullptr;
    NewAiBtnView *m_login = nullptr;
    QCheckBox *m_agree = nullptr;
    PrivacyView *m_privacy = nullptr;
};

/*
 * Builds the sign-in page as a fixed-width column, centred in both directions, holding the logo,
 * the phone box, the code box with its send button, the 登录 button and the consent row. The two
 * boxes and the consent box stay in two-way sync with Rx values of the LoginPageController taken
 * from the registry. The send button's label and colour follow the controller's canSendCode and
 * countdown values. The button taps go through the QPointer and do nothing once the controller has
 * gone.
 */
#include "account/view/new_login_page.h"

#include "account/login_page_controller.h"
#include "account/view/login_field_frame.h"
#include "account/view/privacy_view.h"
#include "base/registry.h"
#include "config/api_config.h"
#include "config/kavri_utils.h"
#include "ui/shell/ex_theme.h"
#include "ui/widgets/common_image_view.h"
#include "ui/widgets/focus_ring.h"
#include "ui/widgets/new_ai_btn_view.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kColumnWidth = 600;
constexpr int kLogoSize = 100;
constexpr int kPhoneMaxLength = 11;
constexpr int kCodeMaxLength = 6;
constexpr int kLoginButtonHeight = 48;

// Both directions die with whichever of the box and the controller goes first.
void bindText(QLineEdit *edit, Rx<QString> &value, QObject *controller)
{
    // The box first shows the value the controller already holds. After that, every edit writes
    // into the value, and every change of the value writes back into the box.
    edit->setText(value());
    // The controller is the context object, so this direction ends when the controller is
    // destroyed. The value is captured by reference, so it must live at least as long as that
    // connection.
    QObject::connect(edit, &QLineEdit::textChanged, controller, [&value](const QString &text) { value.set(text); });
    value.listen(edit, [edit, &value] {
        // Writing back only when the text differs keeps the box's own edit from coming round again
        // through textChanged.
        if (edit->text() != value())
            edit->setText(value());
    });
}
} // namespace

NewLoginPage::NewLoginPage(QWidget *parent) : QWidget(parent)
{
    // The route's binding registered one first; that one stays in force.
    m_controller = Registry::put(new LoginPageController);
    // The raw pointer is what the consent and Return lambdas capture. Those connections carry the
    // page or the controller as their context.
    LoginPageController *c = m_controller;

    ExTheme::fill(this, ExTheme::pcHomeDefaultBgColor());

    auto *outer = new QVBoxLayout(this);
    // The stretches above and below the column centre it vertically; AlignHCenter centres it
    // horizontally at kColumnWidth.
    outer->addStretch(1);
    auto *columnHost = new QWidget(this);
    columnHost->setFixedWidth(kColumnWidth);
    outer->addWidget(columnHost, 0, Qt::AlignHCenter);
    outer->addStretch(1);

    auto *column = new QVBoxLayout(columnHost);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    CommonImageOptions logo;
    logo.width = kLogoSize;
    logo.height = kLogoSize;
    logo.cornerRadius = 20;
    column->addWidget(new CommonImageView(QStringLiteral("assets/images/ic_launcher.png"), logo, columnHost), 0,
                      Qt::AlignHCenter);
    column->addSpacing(48);

    // No trailing widget, so the phone box fills the row. kPhoneMaxLength caps it at 11 digits.
    auto *phoneFrame = new LoginFieldFrame(QStringLiteral("请输入手机号"), kPhoneMaxLength, nullptr, columnHost);
    m_phone = phoneFrame->lineEdit();
    m_phone->setAccessibleName(QStringLiteral("手机号"));
    column->addWidget(phoneFrame);
    column->addSpacing(20);

    // _buildCodeButton runs before this frame exists and reads m_controller, so it must come after
    // the Registry::put above. The frame's layout then reparents the button into the row.
    auto *codeFrame = new LoginFieldFrame(QStringLiteral("请输入短信验证码"), kCodeMaxLength, _buildCodeButton(), columnHost);
    m_code = codeFrame->lineEdit();
    m_code->setAccessibleName(QStringLiteral("验证码"));
    column->addWidget(codeFrame);
    column->addSpacing(40);

    // The tap reads both boxes at the moment of the tap and passes their text to the controller.
    m_login = new NewAiBtnView([this] {
        if (m_controller)
            m_controller->loign(m_phone->text(), m_code->text());
    }, QStringLiteral("登录"), kLoginButtonHeight, NewAiBtnView::style(16, true), true, NewAiBtnView::kEnableColor, columnHost);
    column->addWidget(m_login);
    column->addSpacing(20);

    auto *consent = new QHBoxLayout;
    consent->setSpacing(6);
    m_agree = new QCheckBox(columnHost);
    m_agree->setCursor(Qt::PointingHandCursor);
    FocusRing::makeTabStop(m_agree);
    m_agree->setAccessibleName(kPrivacySentence);
    m_agree->setChecked(c->agreed());
    // Calling setChecked with the state the box already has emits no toggled signal, so these two
    // directions do not feed each other endlessly.
    connect(m_agree, &QCheckBox::toggled, c, [c](bool on) { c->agreed.set(on); });
    c->agreed.listen(this, [this, c] { m_agree->setChecked(c->agreed()); });
    m_privacy = new PrivacyView(kPrivacySentence, {kServiceWord, kPrivacyWord},
                                {ExTheme::secondTextColor(), 13}, {QColor(0xFF0257F6), 13},
                                [](const QString &word) {
                                    // Any word other than kServiceWord opens the privacy page,
                                    // because only two link words are passed in.
                                    if (word == kServiceWord)
                                        KavriUtils::goToWebPage(AppH5UrlConfig::getUserProtocolUrl(), false,
                                                                QStringLiteral("服务协议"));
                                    else
                                        KavriUtils::goToWebPage(AppH5UrlConfig::getPrivateUrl(), false,
                                                                QStringLiteral("隐私协议"));
                                },
                                columnHost);
    consent->addStretch(1);
    consent->addWidget(m_agree);
    consent->addWidget(m_privacy);
    consent->addStretch(1);
    column->addLayout(consent);

    // These bindings are made after both boxes exist. Any phone number or code the controller
    // already holds fills the boxes now.
    bindText(m_phone, c->phoneController, c);
    bindText(m_code, c->codeController, c);

    // The order a user fills the form in: the number, the code asked for and typed, the
    // consent, then 登录 (drawn above the consent).
    setTabOrder(m_phone, m_codeButton);
    setTabOrder(m_codeButton, m_code);
    setTabOrder(m_code, m_agree);
    setTabOrder(m_agree, m_login);
    // Return in the code field signs in once 登录 can: consent given, a number and a code typed.
    connect(m_code, &QLineEdit::returnPressed, this, [this, c] {
        if (c->agreed() && !m_phone->text().isEmpty() && !m_code->text().isEmpty())
            m_login->activate();
    });
}

QWidget *NewLoginPage::_buildCodeButton()
{
    m_codeButton = new QPushButton(this);
    m_codeButton->setCursor(Qt::PointingHandCursor);
    m_codeButton->setFlat(true);
    FocusRing::makeTabStop(m_codeButton);
    QFont f = m_codeButton->font();
    f.setPixelSize(14);
    m_codeButton->setFont(f);
    connect(m_codeButton, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->sendSmsCode(m_phone->text());
    });
    // Either value changing redraws the same label. The page is the context, so both listeners end
    // with the page.
    m_controller->canSendCode.listen(this, [this] { _syncCodeButton(); });
    m_controller->countdown.listen(this, [this] { _syncCodeButton(); });
    // Sets the first label without waiting for a change.
    _syncCodeButton();
    return m_codeButton;
}

void NewLoginPage::_syncCodeButton()
{
    const bool ready = m_controller->canSendCode();
    // While sending is not allowed, the label shows the remaining seconds in the secondary text
    // colour; for example, a countdown of 42 reads "42s". Otherwise it shows "发送验证码" in the
    // primary blue.
    m_codeButton->setText(ready ? QStringLiteral("发送验证码") : QStringLiteral("%1s").arg(m_controller->countdown()));
    m_codeButton->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; padding: 0 12px; }")
                                    .arg(ready ? QStringLiteral("#0257F6") : ExTheme::secondTextColor().name()));
}

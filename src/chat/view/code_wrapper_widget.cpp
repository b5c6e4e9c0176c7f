/*
 * Builds the chat's code-block frame on MarkdownCodeFrame, adding one header button when
 * MessageUtils gives the redirect address a label; a click hands that address and the code to
 * MessageUtils.
 */
#include "chat/view/code_wrapper_widget.h"

#include "chat/messages/message_utils.h"
#include "ui/material_icons.h"

CodeWrapperWidget::CodeWrapperWidget(QWidget *codeView, const QString &code,
                                     const std::optional<QString> &buttonRedirectUrl, QWidget *parent)
    : MarkdownCodeFrame(codeView, code, parent), m_buttonRedirectUrl(buttonRedirectUrl)
{
    const QString url = buttonRedirectUrl.value_or(QString());
    const QString label = MessageUtils::getJumpActionShowName(url);
    // A missing address becomes an empty string; an empty label means no button, so m_action stays
    // null.
    if (label.isEmpty())
        return;
    m_action = headerButton(MaterialIcons::edit, label, [url, code] { MessageUtils::onClickJumpButton(url, code); });
    addHeaderButton(m_action);
}

CodeFrameBuilder CodeWrapperWidget::frameBuilder()
{
    return [](QWidget *codeView, const QString &code, const std::optional<QString> &buttonRedirectUrl) -> QWidget * {
        return new CodeWrapperWidget(codeView, code, buttonRedirectUrl);
    };
}

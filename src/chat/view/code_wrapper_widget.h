#pragma once

#include "ui/markdown/markdown_code_frame.h"
#include "ui/markdown/markdown_options.h"

// The chat's code-block frame: the plain frame plus, when the assistant's action address
// names a registered action, its button ("绘制" or "创建") before "复制".
class CodeWrapperWidget : public MarkdownCodeFrame
{
    Q_OBJECT
public:
    CodeWrapperWidget(QWidget *codeView, const QString &code, const std::optional<QString> &buttonRedirectUrl,
                      QWidget *parent = nullptr);

    // The builder to hand to a MarkDownView in the chat.
    static CodeFrameBuilder frameBuilder();

    const std::optional<QString> &buttonRedirectUrl() const { return m_buttonRedirectUrl; }
    // Null when the address names no action.
    QWidget *actionButton() const { return m_action; }

private:
    std::optional<QString> m_buttonRedirectUrl;
    QWidget *m_action = nullptr;
};

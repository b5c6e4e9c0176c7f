#pragma once

#include <QString>

// Toasts and the loading overlay, as logic sees them. The shell installs the widget
// implementation at start-up; tests install a recording one.
class UiFeedback
{
public:
    virtual ~UiFeedback() = default;
    virtual void toast(const QString &text, int type) = 0;
    virtual void showLoading(const QString &content, bool dismissOnTap) = 0;
    virtual void dismissLoading() = 0;

    static void install(UiFeedback *feedback);
    static UiFeedback *instance();
};

// type: 1 success, 2 error, anything else warning.
void kavriCommonToast(const QString &text, int type = 0);
void showLoading(const QString &content = QStringLiteral("加载中"), bool dismissOnTap = true);
// Hides the overlay; does nothing when none is shown.
void dismissLoading();

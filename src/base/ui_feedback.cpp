/*
 * Keeps the installed UiFeedback in a function-local static pointer; the free toast and loading
 * functions forward to it and do nothing while none is installed.
 */
#include "base/ui_feedback.h"

namespace {
UiFeedback *&installed()
{
    static UiFeedback *f = nullptr;
    return f;
}
} // namespace

void UiFeedback::install(UiFeedback *feedback) { installed() = feedback; }
UiFeedback *UiFeedback::instance() { return installed(); }

void kavriCommonToast(const QString &text, int type)
{
    if (auto *f = installed())
        f->toast(text, type);
}

void showLoading(const QString &content, bool dismissOnTap)
{
    if (auto *f = installed())
        f->showLoading(content, dismissOnTap);
}

void dismissLoading()
{
    if (auto *f = installed())
        f->dismissLoading();
}

#pragma once

#include "base/navigator.h"
#include "base/ui_feedback.h"

#include <QStringList>
#include <QVariant>

#include <vector>

// Records what the user would see: toasts and the loading overlay.
class RecordingFeedback final : public UiFeedback
{
public:
    struct Toast {
        QString text;
        int type;
    };
    std::vector<Toast> toasts;
    QStringList loadingShown; // texts of every showLoading, in order
    int dismissCount = 0;
    bool loadingVisible = false;
    // Everything above in the order it happened: "toast<type>:<text>", "loading:<text>",
    // "dismiss". A test may append its own marks (callbacks) to see them interleaved.
    QStringList events;

    void toast(const QString &text, int type) override
    {
        toasts.push_back({text, type});
        events << QStringLiteral("toast%1:%2").arg(type).arg(text);
    }
    void showLoading(const QString &content, bool) override
    {
        loadingShown << content;
        loadingVisible = true;
        events << QStringLiteral("loading:") + content;
    }
    void dismissLoading() override
    {
        ++dismissCount;
        loadingVisible = false;
        events << QStringLiteral("dismiss");
    }
    QStringList toastTexts() const
    {
        QStringList out;
        for (const auto &t : toasts)
            out << t.text;
        return out;
    }
};

// Records navigation calls.
class RecordingNavigator final : public Navigator
{
public:
    struct Call {
        QString op; // "to", "off", "offAll", "page", "back"
        QString target;
        QVariant arguments;
    };
    std::vector<Call> calls;
    QStringList stack;
    QVariant topArguments;

    void toNamed(const QString &r, const QVariant &a) override { record("to", r, a), stack << r; }
    void offNamed(const QString &r, const QVariant &a) override
    {
        record("off", r, a);
        if (!stack.isEmpty())
            stack.removeLast();
        stack << r;
    }
    void offAllNamed(const QString &r, const QVariant &a) override
    {
        record("offAll", r, a);
        stack = QStringList{r};
    }
    void toPage(const QString &p, const QVariant &a) override { record("page", p, a), stack << p; }
    void back() override
    {
        record("back", {}, {});
        if (!stack.isEmpty())
            stack.removeLast();
    }
    QString currentRoute() const override { return stack.isEmpty() ? QString() : stack.last(); }
    QVariant arguments() const override { return topArguments; }

private:
    void record(const char *op, const QString &t, const QVariant &a)
    {
        calls.push_back({QString::fromLatin1(op), t, a});
        topArguments = a;
    }
};

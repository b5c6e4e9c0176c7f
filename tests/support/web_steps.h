#pragma once

// What a test reads from a page in the in-app web view.

#include "ui/web/web_view_host.h"

#include <QString>
#include <QTest>
#include <QVariant>

namespace web_steps {

// Runs a JavaScript expression in the page and waits for its value as text.
inline QString js(WebViewSession *view, const QString &script)
{
    QString result;
    bool done = false;
    QPointer<QObject> guard(view);
    view->runJavaScript(script, [&](const QVariant &v) {
        result = v.toString();
        done = true;
    });
    return QTest::qWaitFor([&] { return done || !guard || view->isFailed(); }, 20000) && done ? result
                                                                                               : QStringLiteral("<timeout>");
}

} // namespace web_steps

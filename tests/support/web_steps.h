#pragma once

// What a test reads from a page in the in-app web view.

#include <QString>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace web_steps {

// Runs a JavaScript expression in the page and waits for its value as text.
inline QString js(QWebEngineView *view, const QString &script)
{
    QString result;
    bool done = false;
    view->page()->runJavaScript(script, [&](const QVariant &v) {
        result = v.toString();
        done = true;
    });
    return QTest::qWaitFor([&] { return done; }, 20000) ? result : QStringLiteral("<timeout>");
}

} // namespace web_steps

#pragma once

// The knowledge-base pages in a real window, routed as the app routes them.

#include "assistant/select_ai_assistant_controller.h"
#include "assistant/view/assistant_tab_view.h"
#include "base/file_picker.h"
#include "base/registry.h"
#include "home/view/my_panel.h"
#include "knowledge/dataset_detail_controller.h"
#include "knowledge/file_data_set_edit_controller.h"
#include "knowledge/view/add_data_set_view.h"
#include "knowledge/view/dataset_detail_page_view.h"
#include "knowledge/view/hit_content_test_view.h"
#include "support/widget_steps.h"
#include "ui/shell/page_lifecycle.h"

#include <QFile>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace knowledge_pages {

// "/home" shows the "我的" panel; the three knowledge-base routes are the app's own.
inline std::unique_ptr<ShellWindow> openWindow()
{
    Registry::put(new SelectAiAssistantController);
    return widget_steps::openWindow(
        {{"/home", [](const QVariant &) { return new MyPanel; }, {}},
         {"/add_data_set", [](const QVariant &) { return makePage<AddDataSetView>(); },
          [] { Registry::lazyPut<FileDataSetEditController>([] { return new FileDataSetEditController; }); }},
         {"/data_set_detail", [](const QVariant &) { return makePage<DatasetDetailPageView>(); },
          [] { Registry::lazyPut<DatasetDetailController>([] { return new DatasetDetailController; }); }},
         {"/hit_content_test", [](const QVariant &) { return makePage<HitContentTestView>(); }, {}}},
        QStringLiteral("/home"));
}

template <class Page>
Page *currentPage(ShellWindow &window)
{
    return qobject_cast<Page *>(window.router()->currentPage());
}

// Clicks the "知识库" tab of the panel on top.
inline void showKnowledgeTab(ShellWindow &window)
{
    auto *panel = currentPage<MyPanel>(window);
    QTabBar *bar = panel->tabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
}

// Types `text` into `box` key by key, each key giving its character (Chinese too).
inline void typeText(QWidget *box, const QString &text)
{
    box->setFocus(Qt::OtherFocusReason);
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// A document `name` in `dir` holding `text`; its path (empty when it cannot be written).
inline QString writeDocument(const QTemporaryDir &dir, const QString &name, const QByteArray &text)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size() ? path : QString();
}

// Answers every pick with the files it is given.
class ScriptedPicker final : public FilePicker
{
public:
    QStringList paths;
    void pickFiles(Kind, bool, const QObject *context, std::function<void(std::vector<KavriPickerResult>)> done) override
    {
        std::vector<KavriPickerResult> out;
        for (const QString &p : paths)
            out.push_back({p});
        QMetaObject::invokeMethod(const_cast<QObject *>(context), [done, out] { done(out); }, Qt::QueuedConnection);
    }
    void pickSaveFile(const QString &, const QString &, const QObject *, std::function<void(const QString &)>) override {}
};
} // namespace knowledge_pages

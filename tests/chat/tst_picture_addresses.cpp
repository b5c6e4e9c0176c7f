// Picture addresses that come from a server are never read from this machine's files; a
// picture the user picked here still is. Every view that shows such an address is built
// with a local picture's path and with /dev/zero as the address, and file opens are
// watched with inotify.
#include "chat_world.h"
#include "support/widget_steps.h"

#include "account/feedback_history_controller.h"
#include "account/view/feed_back_detail_page.h"
#include "account/view/feedback_history_page.h"
#include "assistant/select_ai_assistant_controller.h"
#include "assistant/view/ai_assistant_big_item_view.h"
#include "base/durations.h"
#include "base/navigator.h"
#include "base/registry.h"
#include "chat/new_home_chat_drawer_controller.h"
#include "chat/view/chat_msg_widget.h"
#include "chat/view/chat_upload_file_item_view.h"
#include "chat/view/chat_user_msg_view.h"
#include "chat/view/drawer_assistant_menu.h"
#include "chat/view/new_home_chat_drawer.h"
#include "model/assistant/available_ai_assistants.h"
#include "config/app_setting_model.h"
#include "model/account/user_info_model.h"
#include "ui/widgets/ai_paint_image_view.h"
#include "ui/photo_preview_page.h"
#include "ui/preview_file_dialog.h"
#include "ui/shell/shell_window.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#include <unistd.h>

namespace {
// Counts the opens of watched files from its making on.
class OpenWatch
{
public:
    // The watch is nonblocking, so anyOpened() never waits for an event.
    OpenWatch() : m_fd(inotify_init1(IN_NONBLOCK)) {}
    ~OpenWatch() { close(m_fd); }
    // Watches only IN_OPEN; returns false if the path cannot be watched, which fails the test
    // before anything is built.
    bool watch(const QString &path) { return inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN) >= 0; }
    bool anyOpened() const
    {
        char events[4096];
        // Reading empties the event queue, so the result is kept: once an open is seen, every
        // later call returns true.
        m_opened = m_opened || read(m_fd, events, sizeof events) > 0;
        return m_opened;
    }

private:
    int m_fd;
    // Mutable so that the const anyOpened() can record what it read.
    mutable bool m_opened = false;
};
} // namespace
#endif

// Each data row builds one view around an address with OpenWatch watching that address, then
// checks whether the file was opened.
class TestPictureAddresses : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // A real 40×40 picture inside m_dir, made in initTestCase().
    QString m_local;
    const ChatMsgCallbacks m_callbacks{}; // the user message view keeps a reference

    // Builds the view named `view` showing `address` and shows it; the world and window
    // live as long as the view is watched.
    QWidget *build(const QString &view, const QString &address, ChatWorld &w, std::unique_ptr<ShellWindow> &window,
                   std::vector<std::unique_ptr<QWidget>> &keep)
    {
        // keep takes ownership, so keep.clear() destroys the widget; it is sized and shown before
        // use.
        const auto own = [&keep](QWidget *widget) {
            keep.emplace_back(widget);
            widget->resize(800, 600);
            widget->show();
            return widget;
        };
        // The drawer views go through the world and a shell window instead: the official
        // assistant's avatar carries the address, and the window is returned.
        if (view == u"drawer header" || view == u"drawer assistant menu") {
            Json assistant = assistantJson(1, "官方助理", true);
            assistant["avatar"] = address.toStdString();
            w.ai().script(chat_paths::assistants, assistantsReply({assistant}));
            auto *select = Registry::put(new SelectAiAssistantController);
            Registry::put(new NewHomeChatDrawerController);
            // A null return makes the test's QVERIFY(shown) fail.
            if (!w.open() || !QTest::qWaitFor([select] { return !select->userAssistantList.isEmpty(); }))
                return nullptr;
            window = widget_steps::openWindow({widget_steps::emptyRoute("/home")}, QStringLiteral("/home"));
            auto *drawer = new NewHomeChatDrawer(window->router()->currentPage());
            drawer->show();
            if (view == u"drawer assistant menu") {
                widget_steps::click(drawer->assistantButton());
                if (!QTest::qWaitFor([&window] { return window->findChild<DrawerAssistantMenu *>(); }))
                    return nullptr;
            }
            return window.get();
        }
        if (view == u"square big card") {
            auto assistant = std::make_shared<AvailableAiAssistants>();
            assistant->assistantId = 3;
            assistant->name = QStringLiteral("助理");
            assistant->avatar = address;
            return own(new AiAssistantBigItemView(assistant, false, {}, true, {}));
        }
        // The address is both the user's avatar and the feedback entry's image.
        if (view == u"feedback history") {
            UserInfoModel2 profile;
            profile.avatarUrl = address;
            w.app->userInfo2.set(std::make_shared<UserInfoModel2>(profile));
            auto *history = Registry::put(new FeedbackHistoryController);
            history->historyList.assignAll({FeedbackModelEntity{.content = QStringLiteral("反馈"), .imgPath = address}});
            return own(new FeedbackHistoryPage);
        }
        if (view == u"feedback detail") {
            const FeedbackModelEntity entry{.content = QStringLiteral("反馈"), .imgPath = address};
            return own(new FeedBackDetailPage(QVariant::fromValue(entry)));
        }
        if (view == u"user message files") {
            auto message = std::make_shared<ChatMsgModel>(ChatMsgModel{.text = QStringLiteral("问题"), .isMe = true});
            message->uploadFileList.push_back({QStringLiteral("1"), address, QStringLiteral("p.png"), QStringLiteral("PNG")});
            // The message view is parented to host, so owning host keeps it alive.
            auto *host = new QWidget;
            (new ChatUserMsgView(message, m_callbacks, host))->render(ChatMsgState{});
            return own(host);
        }
        if (view == u"photo preview page")
            return own(new PhotoPreviewPage(QVariantMap{{"url", address}}));
        if (view == u"preview dialog")
            return own(new PreviewFileDialog(address, QSize(1000, 800)));
        // What the user picked on this machine.
        if (view == u"composer attachment") {
            auto attachment = std::make_shared<ChatUploadFileModel>(
                ChatUploadFileModel{.status = ChatUploadFileStatus::SUC, .path = address, .name = "p.png"});
            return own(new ChatUploadFileItemView(attachment, {}, {}));
        }
        if (view == u"picked reference image")
            return own(new AiPaintImageView(address, std::make_shared<Rx<bool>>(false), {}));
        // The same dialog as "preview dialog", marked as a picked file by ImageOrigin::pickedFile.
        if (view == u"picked file preview")
            return own(new PreviewFileDialog(address, QSize(1000, 800), ImageOrigin::pickedFile));
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        Durations::drawerSlide = Durations::ms(0);
        QVERIFY(m_dir.isValid());
        m_local = m_dir.filePath(QStringLiteral("p.png"));
        // A valid image, so that a view that opens the path does find a picture there.
        QVERIFY(QImage(40, 40, QImage::Format_RGB32).save(m_local));
    }

    void serverAddressesAreNeverReadAsFiles_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        // Views showing server addresses get two rows each, a local picture's path and /dev/zero,
        // both expected unopened.
        for (const char *view : {"drawer header", "drawer assistant menu", "square big card", "feedback history",
                                 "feedback detail", "user message files", "photo preview page", "preview dialog"}) {
            QTest::addRow("%s, a local path", view) << view << m_local << false;
            QTest::addRow("%s, /dev/zero", view) << view << "/dev/zero" << false;
        }
        // Views of what the user picked get only the local path, expected opened.
        for (const char *view : {"composer attachment", "picked reference image", "picked file preview"})
            QTest::addRow("%s, picked here", view) << view << m_local << true;
    }
    void serverAddressesAreNeverReadAsFiles()
    {
#ifdef Q_OS_LINUX
        QFETCH(QString, view);
        QFETCH(QString, address);
        QFETCH(bool, opened);
        // A fresh world for each row; declared before window and keep, so it is destroyed after
        // them.
        ChatWorld w;
        w.scriptDefaults();
        std::unique_ptr<ShellWindow> window;
        std::vector<std::unique_ptr<QWidget>> keep;
        // The watch exists before the view is built, so opens during construction count.
        OpenWatch watch;
        QVERIFY(watch.watch(address));
        QWidget *shown = build(view, address, w, window, keep);
        QVERIFY(shown);
        // grab() paints the view and processEvents() runs queued work before the first check.
        shown->grab();
        QCoreApplication::processEvents();
        // A picture picked here is read on a worker, a while after it is shown.
        if (opened)
            QTRY_VERIFY(watch.anyOpened());
        else
            QVERIFY(!watch.anyOpened());
        // The widgets go first, then the window, then the navigator is cleared.
        keep.clear();
        window.reset();
        Navigator::install(nullptr);
#else
        QSKIP("watches file opens with inotify");
#endif
    }
};

QTEST_MAIN(TestPictureAddresses)
#include "tst_picture_addresses.moc"

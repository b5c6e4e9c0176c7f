// The role settings of an own assistant, as the user meets them: the settings view over its
// controller and the chat, against the local service and its sample data. The save delay
// is shortened and awaited by the controller's signals.

#include "support/fake_service.h"
#include "support/widget_steps.h"
#include "devserver/model_client.h"

#include "account/user_utils.h"
#include "app/app_init.h"
#include "assistant/new_home_chat_drawer_role_setting_controller.h"
#include "assistant/select_ai_assistant_controller.h"
#include "assistant/view/ai_reply_drop_view.h"
#include "assistant/view/new_home_chat_drawer_role_setting_view.h"
#include "assistant/view/related_data_set_small_item_view.h"
#include "base/durations.h"
#include "base/registry.h"
#include "chat/chat_role_settings_host.h"
#include "chat/home_chat_controller.h"
#include "chat/new_home_chat_drawer_controller.h"
#include "chat/view/chat_ai_msg_view.h"
#include "chat/view/chat_doc_preview_widget.h"
#include "chat/view/chat_message_list_view.h"
#include "chat/view/chat_msg_widget.h"
#include "chat/view/new_home_conversation_list_view.h"
#include "chat/view/new_home_role_edit_drawer.h"
#include "chat/view/new_pc_chat_view.h"
#include "config/app_setting_model.h"
#include "net/stream_utils.h"
#include "ui/widgets/ai_input_view.h"
#include "ui/widgets/ink_well_icon.h"
#include "ui/widgets/new_ai_btn_view.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QtTest>

using widget_steps::click;
using namespace std::chrono_literals;
using RoleController = NewHomeChatDrawerRoleSettingController;

namespace {
const QString kDraft = QStringLiteral("/api/v1/chat/get-or-create-assistant-draft/");
const QString kUpdate = QStringLiteral("/api/v1/chat/update-assistant/");
const QString kPublish = QStringLiteral("/api/v1/chat/publish-assistant/");
const QString kPreview = QStringLiteral("/api/v1/chat/create-preview-chat/");
const QString kCreateChat = QStringLiteral("/api/v1/chat/create-chat/");

Json bodyOf(const devserver::DevRequest &r) { return Json::parse(r.body.toStdString()); }
} // namespace

class TestRoleSettings : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<FakeService> m_fs;
    std::unique_ptr<ScopedDuration> m_delay;
    HomeChatController *m_chat = nullptr;
    NewHomeChatDrawerController *m_drawer = nullptr;
    std::unique_ptr<NewHomeChatDrawerRoleSettingView> m_view;
    RoleController *m_c = nullptr;

    devserver::ModelData &data() { return m_fs->service.data; }
    qint64 m_mineId = 0;
    // The sample user's own assistant.
    devserver::AssistantRecord *mine()
    {
        for (auto &a : data().assistants) {
            if (m_mineId ? a.id == m_mineId : a.ownerId == 1 && a.draftOf == 0 && a.name == u"我的读书助手")
                return &a;
        }
        return nullptr;
    }
    size_t sent(const QString &path) const { return m_fs->ai().requestsTo(path).size(); }
    Json lastSave() const { return bodyOf(m_fs->ai().requestsTo(kUpdate).back()); }

    // The user's own assistant current, its draft loaded and the panel open.
    void openPanel()
    {
        auto assistant = std::make_shared<AvailableAiAssistants>(
            *AvailableAiAssistants::fromJson({{"id", mine()->id}, {"name", "我的读书助手"}, {"is_editable", true}}));
        m_fs->appSetting->curAssistant.set(assistant);
        QTRY_COMPARE(int(m_c->draftState()), int(RoleController::DraftState::loaded));
        m_drawer->showMoreSettingView();
    }
    void type(QWidget *field, const QString &text)
    {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(field, text);
    }
    bool waitSaved(int count = 1)
    {
        QSignalSpy finished(m_c, &RoleController::saveFinished);
        while (finished.count() < count) {
            if (!finished.wait())
                return false;
        }
        return true;
    }

private slots:
    void init()
    {
        cleanup(); // Qt Test skips cleanup() after a failed init(): the old world goes first
        m_delay = std::make_unique<ScopedDuration>(Durations::roleSaveDebounce, Durations::ms{60});
        m_fs = std::make_unique<FakeService>();
        m_mineId = 0;
        QVERIFY(mine());
        m_mineId = mine()->id;
        UserUtils::saveSession(LoginInfoModel{1, QStringLiteral("tok-1"), QStringLiteral("r")});
        AppInit::installCurAssistantListener(m_fs->appSetting);
        m_chat = Registry::put(new HomeChatController);
        m_chat->initSetting();
        m_drawer = Registry::put(new NewHomeChatDrawerController);
        Registry::put<RoleSettingsHost>(new ChatRoleSettingsHost);
        m_view = std::make_unique<NewHomeChatDrawerRoleSettingView>();
        m_view->resize(560, 1400);
        m_view->show();
        m_c = m_view->controller();
        QVERIFY(m_c);
        openPanel();
    }
    void cleanup()
    {
        m_view.reset();
        StreamUtils::closeStream();
        UserUtils::resetCacheForTest();
        m_fs.reset();
        m_delay.reset();
    }

    void loadsTheDraftIntoTheBoxes()
    {
        QCOMPARE(m_view->nameInput()->text(), QStringLiteral("我的读书助手"));
        QCOMPARE(m_view->introInput()->text(), QStringLiteral("今天想聊哪本书？"));
        QCOMPARE(m_c->curReplyStyle(), &AiReplyStyleEnum::pro);
        QCOMPARE(m_c->linkedDatasets.size(), qsizetype(1));
        QCOMPARE(m_view->chips().size(), qsizetype(1));
        QCOMPARE(m_c->hasUnpublishedChanges(), false);
        QVERIFY(m_fs->appSetting->curDraftId > 0);
        QVERIFY(!m_c->hasPendingSave()); // filling the boxes is not an edit
    }

    // A burst of keystrokes is one save with every field; the name asks for no preview.
    void aBurstOfTypingIsOneSave()
    {
        type(m_view->nameInput()->lineEdit(), QStringLiteral("Li"));
        type(m_view->nameInput()->lineEdit(), QStringLiteral("ng"));
        QVERIFY(m_c->hasPendingSave());
        QVERIFY(waitSaved());
        QCOMPARE(sent(kUpdate), size_t(1));
        const Json body = lastSave();
        QCOMPARE_JSON(body["name"], Json("我的读书助手Ling"));
        QCOMPARE_JSON(body["assistant_id"], Json(std::to_string(m_fs->appSetting->curDraftId)));
        QCOMPARE_JSON(body["reply_style"], Json(2));
        QCOMPARE(body["datasets"].size(), size_t(1));
        QCOMPARE(m_c->hasUnpublishedChanges(), true);
        QVERIFY(m_view->publishButton()->isEnable());
    }

    // Typing a character and deleting it again still saves; choosing the value already
    // selected schedules nothing.
    void whatCountsAsAChange()
    {
        type(m_view->nameInput()->lineEdit(), QStringLiteral("x"));
        QTest::keyClick(m_view->nameInput()->lineEdit(), Qt::Key_Backspace);
        QVERIFY(waitSaved());
        QCOMPARE_JSON(lastSave()["name"], Json("我的读书助手"));
        QCOMPARE(m_c->hasUnpublishedChanges(), false); // the draft equals the assistant again

        AiReplyDropView *style = m_view->dropViews().at(1);
        click(style->field());
        QCOMPARE(m_c->replyStyleOpen(), true);
        const QList<InkWell *> entries = style->menuEntries();
        QCOMPARE(entries.size(), qsizetype(5));
        click(entries.at(1)); // "pro", the one selected
        QVERIFY(!m_c->hasPendingSave());
        QTRY_COMPARE(m_c->replyStyleOpen(), false);
    }

    // The last change's flag decides about the preview: a drop-down, then the name: no
    // preview; the role setting: a fresh preview conversation.
    void theLastChangeDecidesThePreview()
    {
        const auto twoMessages = [this] {
            m_chat->msgList()->push_back(std::make_shared<ChatMsgModel>(ChatMsgModel{.msgId = 2, .text = QStringLiteral("答")}));
            m_chat->msgList()->push_back(std::make_shared<ChatMsgModel>(ChatMsgModel{.msgId = 1, .text = QStringLiteral("问"), .isMe = true}));
        };
        m_chat->msgList()->clear();
        twoMessages();
        const size_t previews = sent(kPreview);
        m_c->setCurReplyLanguage(&AiReplyLanguageEnum::english);
        type(m_view->nameInput()->lineEdit(), QStringLiteral("2"));
        QVERIFY(waitSaved());
        QCOMPARE(sent(kUpdate), size_t(1));

        m_chat->msgList()->clear();
        twoMessages();
        type(m_view->promptInput()->textEdit(), QStringLiteral("z"));
        QVERIFY(waitSaved());
        QTRY_COMPARE(sent(kPreview), previews + 1);
        QCOMPARE_JSON(lastSave()["reply_language"], Json(2));
    }

    // The opening line shows in the preview at once, before any save.
    void theOpeningLineShowsAtOnce()
    {
        m_chat->msgList()->push_back(std::make_shared<ChatMsgModel>(ChatMsgModel{.text = QStringLiteral("今天想聊哪本书？")}));
        type(m_view->introInput()->textEdit(), QStringLiteral("ya"));
        QCOMPARE(m_chat->msgList()->back()->text, QStringLiteral("今天想聊哪本书？ya"));
        QCOMPARE(sent(kUpdate), size_t(0));
        QVERIFY(waitSaved());
    }

    // Closing the panel with a change waiting sends it at once, to the draft it was made for.
    void closingSendsTheWaitingChange()
    {
        const qint64 draft = m_fs->appSetting->curDraftId;
        type(m_view->briefIntroInput()->textEdit(), QStringLiteral("!"));
        QSignalSpy sentNow(m_c, &RoleController::saveSent);
        click(m_view->backButton());
        QCOMPARE(sentNow.count(), 1);
        QCOMPARE(m_fs->appSetting->showMoreSetting(), false);
        QVERIFY(waitSaved());
        QCOMPARE_JSON(lastSave()["brief_intro"], Json("帮我整理读书笔记!"));
        QCOMPARE_JSON(lastSave()["assistant_id"], Json(std::to_string(draft)));
    }

    // Removing a chip saves the remaining ids.
    void removingAChipSaves()
    {
        QTRY_COMPARE(m_view->chips().size(), qsizetype(1));
        click(m_view->chips().at(0)->removeButton());
        QVERIFY(waitSaved());
        QCOMPARE_JSON(lastSave()["datasets"], Json::array());
        QTRY_COMPARE(m_view->chips().size(), qsizetype(0));
        QVERIFY(m_view->linkButton());
    }

    // "发布" with a change waiting saves it first: the published assistant has the new name,
    // the button is off again and the chat starts a conversation with the assistant.
    void publishingTakesTheWaitingChange()
    {
        type(m_view->nameInput()->lineEdit(), QStringLiteral("A"));
        QVERIFY(waitSaved());
        type(m_view->nameInput()->lineEdit(), QStringLiteral("B"));
        QVERIFY(m_c->hasPendingSave());
        QSignalSpy published(m_c, &RoleController::published);
        click(m_view->publishButton());
        QVERIFY(published.wait());
        QCOMPARE(mine()->name, QStringLiteral("我的读书助手AB"));
        QCOMPARE(m_c->hasUnpublishedChanges(), false);
        QVERIFY(!m_view->publishButton()->isEnable());
        QVERIFY(m_fs->feedback.toastTexts().contains(QStringLiteral("发布成功")));
        QTRY_VERIFY(sent(kCreateChat) > 0);
        QCOMPARE_JSON(bodyOf(m_fs->ai().requestsTo(kCreateChat).back())["assistant_id"], Json(std::to_string(mine()->id)));
    }

    // "发布" waits for the change being saved; when that save fails, nothing is published
    // and the user is told so after the save's own message. A later save is the marker.
    void publishingAfterAFailedSaveSaysItDidNotPublish()
    {
        type(m_view->nameInput()->lineEdit(), QStringLiteral("A"));
        QVERIFY(waitSaved());
        m_fs->ai().script(kUpdate, devserver::Reply::envelope(500, QStringLiteral("服务繁忙"), nullptr));
        type(m_view->nameInput()->lineEdit(), QStringLiteral("B"));
        QSignalSpy finished(m_c, &RoleController::saveFinished);
        click(m_view->publishButton());
        QVERIFY(finished.wait());
        QCOMPARE(finished.takeFirst().at(0).toBool(), false);
        QCOMPARE(m_fs->feedback.events.filter(QStringLiteral("toast")),
                 (QStringList{QStringLiteral("toast2:服务繁忙"), QStringLiteral("toast2:保存失败，未能发布")}));

        m_fs->ai().clearScripts();
        type(m_view->nameInput()->lineEdit(), QStringLiteral("C"));
        QVERIFY(waitSaved());
        QCOMPARE(sent(kPublish), size_t(0));
        QCOMPARE(mine()->name, QStringLiteral("我的读书助手")); // the assistant itself is unchanged
        QVERIFY(m_view->publishButton()->isEnable());
    }

    // "发布" with two saves on their way publishes after the last one's reply, not the first's.
    void publishingWaitsForEverySaveOnItsWay()
    {
        type(m_view->nameInput()->lineEdit(), QStringLiteral("A"));
        QVERIFY(waitSaved()); // the draft differs: "发布" is offered
        const Json saved{{"id", m_fs->appSetting->curDraftId}, {"has_unpublished_changes", true}};
        m_fs->ai().scriptOnce(kUpdate, devserver::Reply::envelope(200, QStringLiteral("ok"), saved).after(300ms));
        m_fs->ai().scriptOnce(kUpdate, devserver::Reply::envelope(200, QStringLiteral("ok"), saved).after(900ms));
        QSignalSpy finished(m_c, &RoleController::saveFinished);
        QSignalSpy sentNow(m_c, &RoleController::saveSent);
        type(m_view->nameInput()->lineEdit(), QStringLiteral("B"));
        QVERIFY(sentNow.wait());
        type(m_view->nameInput()->lineEdit(), QStringLiteral("C"));
        QList<qsizetype> answeredWhenPublished;
        QObject probe;
        connect(&m_fs->ai(), &devserver::DevServer::requestReceived, &probe, [&](const QString &path) {
            if (path == kPublish)
                answeredWhenPublished << finished.count();
        });
        QSignalSpy published(m_c, &RoleController::published);
        click(m_view->publishButton());
        QCOMPARE(sentNow.count(), 2);
        QVERIFY(published.wait());
        QCOMPARE(answeredWhenPublished, QList<qsizetype>{2});
    }

    // A draft that answers after another assistant became current stays out of the boxes.
    void aLateDraftOfThePreviousAssistantIsDropped()
    {
        const Json late{{"id", 990}, {"name", "别人的助手"}, {"is_editable", true}};
        m_fs->ai().scriptOnce(kDraft, devserver::Reply::envelope(200, QStringLiteral("ok"), late).after(400ms));
        const int dismissed = m_fs->feedback.dismissCount;
        m_fs->appSetting->curAssistant.set(std::make_shared<AvailableAiAssistants>(*AvailableAiAssistants::fromJson(late)));
        QTRY_COMPARE(int(m_c->draftState()), int(RoleController::DraftState::loading));
        openPanel();
        QTRY_COMPARE(m_fs->feedback.dismissCount, dismissed + 2); // both drafts answered
        QCOMPARE(m_view->nameInput()->text(), QStringLiteral("我的读书助手"));
        QCOMPARE(m_fs->appSetting->curDraftId, m_c->aiAssistants->draftId.value_or(0));
        QVERIFY(m_fs->appSetting->curDraftId != 990);
    }

    // A drop-down's menu goes with the panel that opened it, however the panel goes: its
    // entries, which call back into the drop-down, are gone and nothing is chosen.
    void aDropDownMenuGoesWithThePanel_data()
    {
        QTest::addColumn<bool>("deleteDirectly");
        QTest::newRow("the current assistant changes") << false;
        QTest::newRow("the panel is deleted") << true;
    }
    void aDropDownMenuGoesWithThePanel()
    {
        QFETCH(bool, deleteDirectly);
        QWidget page;
        page.resize(1280, 800);
        auto *drawer = new NewHomeRoleEditDrawer(&page);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(drawer->settingView());
        AiReplyDropView *style = drawer->settingView()->dropViews().at(1);
        click(style->field());
        QCOMPARE(m_c->replyStyleOpen(), true);
        const QList<InkWell *> entries = style->menuEntries();
        QCOMPARE(entries.size(), qsizetype(5));
        QPointer<InkWell> entry = entries.at(3);
        QPointer<QWidget> menu = entry->parentWidget();

        if (deleteDirectly) {
            delete drawer;
        } else {
            auto other = std::make_shared<AvailableAiAssistants>(
                *AvailableAiAssistants::fromJson({{"id", mine()->id}, {"name", "again"}, {"is_editable", true}}));
            m_fs->appSetting->curAssistant.set(other);
            QVERIFY(!drawer->settingView());
        }
        QVERIFY(!menu || !menu->isVisible()); // gone at once, before any further click
        QTRY_VERIFY(!entry);
        QCOMPARE(m_c->replyStyleOpen(), false);
        QCOMPARE(m_c->curReplyStyle(), &AiReplyStyleEnum::pro);
        QVERIFY(!m_c->hasPendingSave());
    }

    // A failed draft load leaves nothing to edit.
    void aFailedLoadOffersNothing()
    {
        m_fs->ai().script(kDraft, devserver::Reply::envelope(500, QStringLiteral("服务繁忙"), nullptr));
        auto other = std::make_shared<AvailableAiAssistants>(
            *AvailableAiAssistants::fromJson({{"id", mine()->id}, {"name", "again"}, {"is_editable", true}}));
        m_fs->appSetting->curAssistant.set(other);
        QTRY_COMPARE(int(m_c->draftState()), int(RoleController::DraftState::failed));
        type(m_view->nameInput()->lineEdit(), QStringLiteral("z"));
        QVERIFY(!m_c->hasPendingSave());
        QVERIFY(!m_view->nameInput()->isVisible());
        QCOMPARE(m_c->hasUnpublishedChanges(), false);
    }

    // Scrolled down by the wheel, the settings come back where the user left them after a
    // reference in the chat covered them and the reference panel was closed again.
    void aReferenceGivesTheSettingsBackWhereTheyWereLeft()
    {
        m_view.reset(); // the chat page's own panel shows the settings
        Registry::put(new SelectAiAssistantController);
        QWidget window;
        window.resize(1280, 800);
        auto *page = new NewPcChatView(&window);
        page->setGeometry(NewPcChatView::kLeftMenuWidth, 0, 1280 - NewPcChatView::kLeftMenuWidth, 800);
        window.show();
        m_drawer->showMoreSettingView();
        NewHomeChatDrawerRoleSettingView *settings = page->roleSettings()->settingView();
        QVERIFY(settings);
        QScrollBar *bar = settings->formScroll()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        QWidget *form = settings->formScroll()->viewport();
        for (int i = 0; i < 3; ++i) {
            const QPoint at = form->rect().center();
            QWheelEvent wheel(at, form->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
            QApplication::sendEvent(form, &wheel);
        }
        const int left = bar->value();
        QVERIFY(left > 0);

        auto reply = std::make_shared<ChatMsgModel>();
        reply->msgId = 7;
        reply->text = QStringLiteral("见参考文档");
        reply->references = {ChatReferModel{.url = "http://127.0.0.1:1/a.txt", .file_name = "手册.txt"}};
        m_chat->msgList.set(std::make_shared<ChatMsgList>(ChatMsgList{reply}));
        ChatMessageListView *list = page->pane()->messageList();
        list->syncNow();
        QTRY_VERIFY(list->itemFor(reply.get()) && list->itemFor(reply.get())->aiView());
        ChatAiMsgView *shown = list->itemFor(reply.get())->aiView();
        QCOMPARE(shown->referenceRows().size(), 1);
        click(shown->referenceRows().front());
        QVERIFY(m_drawer->showRightDrawer());
        QVERIFY(!page->roleSettings()->settingView());

        click(page->referencePanel()->closeButton());
        settings = page->roleSettings()->settingView();
        QVERIFY(settings);
        QTRY_COMPARE(settings->formScroll()->verticalScrollBar()->value(), left);
    }
};

QTEST_MAIN(TestRoleSettings)
#include "tst_role_settings.moc"

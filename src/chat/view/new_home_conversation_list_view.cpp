#include "chat/view/new_home_conversation_list_view.h"

#include "base/registry.h"
#include "chat/home_chat_controller.h"
#include "chat/new_home_chat_drawer_controller.h"
#include "chat/view/chat_composer.h"
#include "chat/view/chat_message_list_view.h"
#include "chat/view/growing_text_edit.h"
#include "config/app_setting_model.h"
#include "config/kavri_utils.h"
#include "ui/save_photo_utils.h"
#include "ui/markdown/circular_progress_indicator.h"
#include "ui/material_icons.h"
#include "ui/shell/ex_theme.h"
#include "ui/shell/kavri_error_view.h"
#include "ui/shell/router_utils.h"
#include "ui/widgets/ink_well_icon.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QShowEvent>

#include <utility>

namespace {
constexpr int kTopGap = 30;
constexpr int kExpandRoom = 40;
constexpr int kListComposerRoom = 110;
constexpr int kComposerSide = 25;
constexpr int kComposerBottom = 35;
constexpr int kComposerCentredBottom = 40;
constexpr int kExpandLeft = 10;
constexpr int kExpandBottom = 15;
constexpr int kSpinnerSide = 36;
} // namespace

NewHomeConversationListView::NewHomeConversationListView(QWidget *parent)
    : QWidget(parent), m_chat(Registry::find<HomeChatController>()),
      m_drawer(Registry::find<NewHomeChatDrawerController>()), m_setting(AppSettingModel::current())
{
    m_main = new QWidget(this);

    m_composer = new ChatComposer(m_chat, m_main);
    ChatMsgCallbacks callbacks;
    QPointer<HomeChatController> chat = m_chat;
    callbacks.onCancelEdit = [chat] {
        if (chat)
            chat->setMsgEditing(0);
    };
    callbacks.onResend = [chat](const std::shared_ptr<ChatMsgModel> &message, const QString &text) {
        if (chat)
            chat->deleteMsgAndResend(message, text);
    };
    callbacks.onTagTap = [this](const QString &text) { m_composer->submitTag(text); };
    callbacks.onLinkTap = [this](const QString &address) { onLinkTap(address); };
    callbacks.onEdit = [chat](qint64 msgId) {
        if (chat)
            chat->setMsgEditing(msgId);
    };
    callbacks.onReferenceTap = [this](const ChatReferModel &reference) { onReferenceTap(reference); };
    callbacks.onRegenerate = [chat] {
        if (chat)
            chat->regenerateChat();
    };
    m_list = new ChatMessageListView(m_chat, std::move(callbacks), m_main);
    m_composer->raise();
    m_composer->installEventFilter(this);
    m_composer->inputBox()->installEventFilter(this);

    m_spinner = new CircularProgressIndicator(kSpinnerSide, 3, ExTheme::pcHomeLeftMenuSelectedColor(), this);
    m_errorView = new KavriErrorView(new QWidget, true, false, [chat] {
        if (chat)
            chat->retryFailedLoad();
    }, this);

    InkWellIconTextOptions expand;
    expand.fontSize = 14;
    expand.iconSize = 18;
    m_expand = new InkWellIconTextBtn(MaterialIcons::keyboardDoubleArrowRight, QStringLiteral("展开"), [this] {
        if (m_drawer)
            m_drawer->setShowLeftDrawer(true);
    }, expand, this);
    m_expand->adjustSize();

    m_footer = new QLabel(QStringLiteral("内容由AI生成，请核查重要信息"), this);
    m_footer->setStyleSheet(QStringLiteral("color: #7a7a7a; font-size: 12px; background: transparent;"));
    m_footer->adjustSize();

    if (m_chat) {
        connect(m_chat, &HomeChatController::conversationOpened, this, [this] { _focusComposer(); });
        // The question editor closed (cancelled, Escape or sent); its field, still shown until
        // the list redraws, no longer holds what is typed.
        m_chat->msgEditing.listen(this, [this] {
            if (std::exchange(m_editing, m_chat->msgEditing() != 0) && !m_editing)
                _focusComposer(true);
        });
        // Out of the "重新生成" mode: its button, which had the keys, went away.
        m_regenerating = m_chat->errorFlag();
        m_chat->errorFlag.listen(this, [this] {
            if (std::exchange(m_regenerating, m_chat->errorFlag()) && !m_regenerating)
                _focusComposer();
        });
        m_chat->isLoading.listen(this, [this] { _syncVisibility(); });
        m_chat->assistantListError.listen(this, [this] { _syncVisibility(); });
        m_chat->chatListError.listen(this, [this] { _syncVisibility(); });
        m_chat->needCenterInput.listen(this, [this] {
            _syncVisibility();
            _layout();
        });
    }
    if (m_drawer) {
        m_drawer->showLeftDrawer.listen(this, [this] { _syncPanels(); });
        m_drawer->showRightDrawer.listen(this, [this] { _syncPanels(); });
    }
    if (m_setting)
        m_setting->showMoreSetting.listen(this, [this] { _syncPanels(); });
    m_sidePanelOpen = _sidePanelOpen();
    m_referenceOpen = m_drawer && m_drawer->showRightDrawer();
    _syncVisibility();
}

bool NewHomeConversationListView::_sidePanelOpen() const
{
    return (m_drawer && m_drawer->showRightDrawer()) || (m_setting && m_setting->showMoreSetting());
}

void NewHomeConversationListView::_syncPanels()
{
    // The reference panel or the role settings closed: the keys come back to the composer.
    const bool closed = std::exchange(m_sidePanelOpen, _sidePanelOpen()) && !m_sidePanelOpen;
    // The reference panel opened beside the composer, which stays on screen: it keeps the keys.
    const bool referenceOpen = m_drawer && m_drawer->showRightDrawer();
    const bool referenceOpened = !std::exchange(m_referenceOpen, referenceOpen) && referenceOpen;
    _syncVisibility();
    // A field of the closed panel, still sliding out, no longer holds what is typed either.
    if (closed || referenceOpened)
        _focusComposer(true);
}

void NewHomeConversationListView::_focusComposer(bool overOtherFields)
{
    m_focusComposer = true;
    m_focusOverFields = m_focusOverFields || overOtherFields;
    _focusComposerWhenShown();
}

int NewHomeConversationListView::leftInset() const
{
    const bool panel = m_drawer && (m_drawer->showLeftDrawer() || m_drawer->showRightDrawer());
    return panel ? 0 : kExpandRoom;
}

void NewHomeConversationListView::_syncVisibility()
{
    const bool failed = m_chat && (m_chat->assistantListError() || m_chat->chatListError());
    const bool loading = !failed && m_chat && m_chat->isLoading();
    m_errorView->setVisible(failed);
    m_main->setVisible(!loading && !failed);
    m_spinner->setVisible(loading);
    m_list->setVisible(!(m_chat && m_chat->needCenterInput()));
    const bool anyPanel = m_drawer && (m_drawer->showLeftDrawer() || m_drawer->showRightDrawer());
    m_expand->setVisible(!anyPanel && !(m_setting && m_setting->showMoreSetting()));
    _layout();
    _focusComposerWhenShown();
}

void NewHomeConversationListView::_focusComposerWhenShown()
{
    // Hidden while the conversation loads, on another page or in the "重新生成" mode: the
    // field takes the keyboard when it shows again.
    QWidget *field = m_composer->textField();
    if (!m_focusComposer || !field->isVisible())
        return;
    m_focusComposer = false;
    // Unless the user went on typing in another field meanwhile (the title being renamed).
    const QWidget *typing = QApplication::focusWidget();
    const bool overFields = std::exchange(m_focusOverFields, false);
    if (!overFields && typing && typing != field && typing->isVisible()
        && typing->testAttribute(Qt::WA_InputMethodEnabled))
        return;
    field->setFocus(Qt::OtherFocusReason);
}

void NewHomeConversationListView::_layout()
{
    const int inset = leftInset();
    m_main->setGeometry(inset, kTopGap, std::max(0, width() - inset), std::max(0, height() - kTopGap));
    m_errorView->setGeometry(m_main->geometry());
    const int w = m_main->width();
    const int h = m_main->height();
    const int composerWidth = std::max(0, w - 2 * kComposerSide);
    const int composerHeight = m_composer->hasHeightForWidth() ? m_composer->heightForWidth(composerWidth)
                                                               : m_composer->sizeHint().height();
    const bool centred = m_composer->isCentred();
    const int y = centred ? std::max(0, (h - kComposerCentredBottom - composerHeight) / 2)
                          : h - kComposerBottom - composerHeight;
    m_composer->setGeometry(kComposerSide, y, composerWidth, composerHeight);
    // The list ends above the composer's floating buttons and its input box, however tall
    // attachments or lines of text make it, so no line and no action of the last reply runs
    // under them (the list is hidden while the composer is centred).
    const int listRoom = centred ? kListComposerRoom : std::max(kListComposerRoom, h - y);
    m_list->setGeometry(0, 0, w, std::max(0, h - listRoom));

    m_spinner->move((width() - kSpinnerSide) / 2, (height() - kSpinnerSide) / 2);
    m_expand->move(kExpandLeft, height() - kExpandBottom - m_expand->height());
    m_footer->move((width() - m_footer->width()) / 2, height() - (kComposerBottom + m_footer->height()) / 2);
    m_expand->raise();
}

void NewHomeConversationListView::resizeEvent(QResizeEvent *) { _layout(); }

void NewHomeConversationListView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The chat page came to the front: back from a pushed page or another menu entry. A
    // window restored from the task bar keeps the keys where they were.
    if (!event->spontaneous())
        m_focusComposer = true;
    _focusComposerWhenShown();
}

bool NewHomeConversationListView::eventFilter(QObject *watched, QEvent *event)
{
    // The composer grows with its text and attachments, its input box with them.
    const bool grown = (watched == m_composer && event->type() == QEvent::LayoutRequest)
                       || (watched == m_composer->inputBox()
                           && (event->type() == QEvent::Resize || event->type() == QEvent::Move));
    if (grown)
        QMetaObject::invokeMethod(this, [this] { _layout(); }, Qt::QueuedConnection);
    if (watched == m_composer->inputBox() && event->type() == QEvent::Show)
        _focusComposerWhenShown();
    return QWidget::eventFilter(watched, event);
}

void NewHomeConversationListView::onLinkTap(const QString &address)
{
    if (!address.startsWith(QLatin1String("http"))) {
        m_composer->setComposerText(address);
        return;
    }
    if (KavriUtils::isImageUrl(address))
        SavePhotoUtils::savePhoto(address, KavriUtils::extractFileName(address));
    else
        RouterUtils::_launchUrl(address);
}

void NewHomeConversationListView::onReferenceTap(const ChatReferModel &reference)
{
    if (!m_drawer)
        return;
    const QString title = reference.file_name.value_or(QStringLiteral("参考文档"));
    QStringList texts;
    int page = 1;
    if (!reference.content.empty()) {
        const ChatReferContentModel &first = reference.content.front();
        for (const QString &t : first.text)
            texts << t;
        page = first.page ? int(*first.page) : 1;
    }
    m_drawer->showDocument(title, reference.url.value_or(QString()), texts, page);
}

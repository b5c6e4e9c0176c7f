/*
 * Builds the chat pane's input area and keeps it in step with the HomeChatController and with the
 * current assistant from AppSettingModel. The constructor lays out the intro, the floating row,
 * the regenerate button and the input box, ties each controller property to one _sync method, and
 * then runs every sync once. Text moves both ways: field edits are written to inputController only
 * when they differ, and controller changes are written back with setTextKeepingCaret. The caret's
 * anchor and position travel the same way through inputSelection, and _syncSelection returns early
 * when nothing differs. An event filter paints the input box, sends clicks on it to the field, and
 * turns Escape into stopping a reply.
 */
#include "chat/view/chat_composer.h"

#include "model/assistant/available_ai_assistants.h"
#include "chat/home_chat_controller.h"
#include "chat/view/chat_upload_file_item_view.h"
#include "chat/view/growing_text_edit.h"
#include "config/app_setting_model.h"
#include "ui/material_icons.h"
#include "ui/plain_tool_tip.h"
#include "ui/shell/ex_theme.h"
#include "ui/widgets/elided_lines.h"
#include "ui/widgets/ink_well_icon.h"
#include "ui/widgets/new_ai_btn_view.h"
#include "ui/widgets/new_send_btn_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Height of the floating row and the diameter of the round button; the pill's corner radius is
// half of it (16), and the left spacer uses it too.
constexpr int kFloatingHeight = 32;
constexpr int kCentredBoxMaxWidth = 700;
constexpr int kCentredBoxMinHeight = 90;
constexpr int kBottomBoxMinHeight = 50;
constexpr int kFieldMaxHeight = 200;
// Distance from where the field's text wraps to the send button, split in _buildInputBox between
// layout spacing, the field's scroll bar and a spacer.
constexpr int kSendGap = 50;
constexpr int kTileGap = 5;
const QColor kBoxFill(0x26, 0x26, 0x29);
const QColor kBoxOutline(0x3A, 0x3A, 0x3E);

// The round back-to-bottom button.
class BackToBottomButton : public InkWell
{
public:
    BackToBottomButton(std::function<void()> onTap, QWidget *parent) : InkWell(std::move(onTap), parent)
    {
        // A square widget makes drawEllipse draw a circle.
        setFixedSize(kFloatingHeight, kFloatingHeight);
        setToolTip(QStringLiteral("回到底部"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kBoxOutline, 1));
        p.setBrush(isHovered() ? QColor(0x3A, 0x3A, 0x3E) : QColor(0x2C, 0x2C, 0x30));
        // The half-pixel inset keeps the 1px outline inside the widget rather than clipped at its
        // edge.
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        // An 18px icon at 7,7 sits centred in the 32px square: (32 - 18) / 2 = 7.
        MaterialIcons::draw(p, QRectF(7, 7, 18, 18), MaterialIcons::arrowDownward, Qt::white);
    }
};
} // namespace

ChatComposer::ChatComposer(HomeChatController *chat, QWidget *parent)
    : QWidget(parent), m_chat(chat), m_setting(AppSettingModel::current())
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_intro = new QWidget(this);
    auto *intro = new QVBoxLayout(m_intro);
    intro->setContentsMargins(0, 0, 0, 24);
    intro->setSpacing(10);
    m_introTitle = new QLabel(m_intro);
    m_introTitle->setTextFormat(Qt::PlainText);
    m_introTitle->setStyleSheet(QStringLiteral("color: white; font-size: 22px; font-weight: bold;"));
    m_introTitle->setAlignment(Qt::AlignCenter);
    m_introBrief = new QLabel(m_intro);
    m_introBrief->setTextFormat(Qt::PlainText);
    m_introBrief->setWordWrap(true);
    m_introBrief->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_introBrief->setStyleSheet(QStringLiteral("color: %1; font-size: 18px;").arg(ExTheme::secondTextColor().name()));
    intro->addWidget(m_introTitle);
    intro->addWidget(m_introBrief);
    column->addWidget(m_intro);

    m_floating = new QWidget(this);
    m_floating->setFixedHeight(kFloatingHeight);
    auto *floating = new QHBoxLayout(m_floating);
    floating->setContentsMargins(0, 0, 0, 0);
    InkWellIconTextOptions pill;
    pill.fontSize = 14;
    pill.iconSize = 16;
    pill.mBackgroundColor = QColor(0x2C, 0x2C, 0x30);
    // A radius of half the height (32 / 2.0 = 16) turns the pill's ends into semicircles.
    pill.mRadius = kFloatingHeight / 2.0;
    m_newChat = new InkWellIconTextBtn(MaterialIcons::addComment, QStringLiteral("开启新对话"), [this] {
        // m_chat is a QPointer, so once the controller is gone the tap does nothing.
        if (m_chat)
            m_chat->creatNewConversation();
    }, pill, m_floating);
    m_newChat->setFixedHeight(kFloatingHeight);
    m_backToBottom = new BackToBottomButton([this] {
        if (m_chat)
            m_chat->scrollToBottom();
    }, m_floating);
    // Equal room on both sides keeps the pill centred while the round button shows.
    floating->addSpacing(kFloatingHeight);
    floating->addStretch(1);
    floating->addWidget(m_newChat);
    floating->addStretch(1);
    floating->addWidget(m_backToBottom);
    column->addWidget(m_floating);
    column->addSpacing(10);

    m_regenerate = new NewAiBtnView([this] {
        if (m_chat)
            m_chat->regenerateChat();
    }, QStringLiteral("重新生成"), 50, NewAiBtnView::style(16, true), true, QColor(0xFF3A3A3D), this);
    m_regenerate->setFixedWidth(160);
    column->addWidget(m_regenerate, 0, Qt::AlignHCenter);
    column->addWidget(_buildInputBox(), 0, Qt::AlignHCenter);

    // Each controller property drives exactly one sync method, so a change redraws only the part
    // that depends on it.
    if (m_chat) {
        m_chat->needCenterInput.listen(this, [this] { _syncMode(); });
        m_chat->errorFlag.listen(this, [this] { _syncMode(); });
        m_chat->msgList.listen(this, [this] { _syncFloating(); });
        m_chat->showBackToBottom.listen(this, [this] { _syncFloating(); });
        m_chat->canSendMsg.listen(this, [this] { _syncSend(); });
        m_chat->chatStatus.listen(this, [this] { _syncSend(); });
        m_chat->attachments.listen(this, [this] { _syncAttachments(); });
        m_chat->inputController.listen(this, [this] { _syncText(); });
        m_chat->inputSelection.listen(this, [this] { _syncSelection(); });
    }
    if (m_setting)
        m_setting->curAssistant.listen(this, [this] {
            _syncIntro();
            _syncMode();
        });
    // One pass of every sync makes the widgets match the current state before any property
    // changes.
    _syncText();
    _syncIntro();
    _syncMode();
    _syncFloating();
    _syncSend();
    _syncAttachments();
}

QWidget *ChatComposer::_buildInputBox()
{
    // The box draws nothing itself; the event filter paints its rounded background and routes
    // presses on its empty parts to the field.
    m_box = new QWidget(this);
    m_box->installEventFilter(this);
    m_box->setCursor(Qt::IBeamCursor);
    auto *row = new QHBoxLayout(m_box);
    row->setContentsMargins(16, 12, 12, 12);
    row->setSpacing(10);

    m_addFile = new InkWellIcon(MaterialIcons::addBox, [this] {
        // The window gives the field the keys back when the file dialog closes.
        m_field->setFocus(Qt::OtherFocusReason);
        if (m_chat)
            m_chat->pickUploadFile();
    }, 20, true, 4, QColor(0x3A, 0x3A, 0x3E), Qt::white, m_box);
    m_addFile->setToolTip(QStringLiteral("上传文件"));
    row->addWidget(m_addFile, 0, Qt::AlignBottom);

    auto *fieldColumn = new QVBoxLayout;
    fieldColumn->setSpacing(8);
    // The attachment strip scrolls only sideways and has a fixed height, so tiles never change the
    // box's height except by showing or hiding the strip.
    m_strip = new QScrollArea(m_box);
    m_strip->setFrameShape(QFrame::NoFrame);
    m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_strip->setWidgetResizable(true);
    m_strip->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
                                          "QScrollBar:horizontal { height: 4px; background: transparent; }"
                                          "QScrollBar::handle:horizontal { background: #555; border-radius: 2px; }"
                                          "QScrollBar::add-line, QScrollBar::sub-line { width: 0; }"));
    auto *stripContent = new QWidget;
    m_stripRow = new QHBoxLayout(stripContent);
    m_stripRow->setContentsMargins(0, 0, 0, 0);
    m_stripRow->setSpacing(kTileGap);
    // The trailing stretch keeps tiles packed to the left; new tiles are inserted before it, at
    // count() - 1.
    m_stripRow->addStretch(1);
    m_strip->setWidget(stripContent);
    m_strip->setFixedHeight(86);
    fieldColumn->addWidget(m_strip);

    m_field = new GrowingTextEdit(16, kFieldMaxHeight, m_box);
    m_field->setPlaceholderText(QStringLiteral("写下你想问的内容..."));
    m_field->setAccessibleName(QStringLiteral("写下你想问的内容"));
    // Enter goes through submit, so it obeys the same canSendMsg check as the send button.
    m_field->setOnEnter([this] { submit(); });
    m_field->installEventFilter(this); // Escape stops a reply
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        // The comparison stops a write from the controller back into the field from being sent to
        // the controller again.
        if (m_chat && m_chat->inputController() != m_field->toPlainText())
            m_chat->inputController.set(m_field->toPlainText());
    });
    // The controller keeps where the caret stands, so a draft comes back with it.
    connect(m_field, &QPlainTextEdit::cursorPositionChanged, this, [this] { _keepSelection(); });
    connect(m_field, &QPlainTextEdit::selectionChanged, this, [this] { _keepSelection(); });
    fieldColumn->addWidget(m_field);
    row->addLayout(fieldColumn, 1);
    // The text wraps one gap before the send button; the field's scroll bar stands in the gap
    // (the layout puts its spacing before the spacer, none after it).
    row->addSpacing(kSendGap - row->spacing() - GrowingTextEdit::kBarWidth);

    // The first callback sends; the second stops the reply that is generating.
    m_send = new NewSendBtnView(false, false, [this] { submit(); }, [this] {
        if (m_chat)
            m_chat->stopRequestMsg(true);
    }, m_box);
    row->addWidget(m_send, 0, Qt::AlignBottom);
    return m_box;
}

void ChatComposer::submit()
{
    if (!m_chat || !m_chat->canSendMsg())
        return;
    // The text is read from the controller, which the field's textChanged handler keeps equal to
    // what is typed.
    const QString text = m_chat->inputController();
    // The keys stay here: the next question is typed while the reply streams.
    m_field->setFocus(Qt::OtherFocusReason);
    m_chat->sendRequestMsg(text);
}

void ChatComposer::submitTag(const QString &text)
{
    // The text reaches the field through the controller's listener, not by setting the field
    // directly.
    setComposerText(text);
    m_field->setFocus(Qt::OtherFocusReason);
    // A tag is sent even where the send button would be dimmed, but never over a reply.
    if (m_chat && m_chat->chatStatus() == ChatStatusType::IDLE)
        m_chat->sendRequestMsg(text);
}

void ChatComposer::setComposerText(const QString &text)
{
    if (m_chat)
        m_chat->inputController.set(text);
}

QList<ChatUploadFileItemView *> ChatComposer::attachmentViews() const
{
    QList<ChatUploadFileItemView *> views;
    for (int i = 0; i < m_stripRow->count(); ++i) {
        if (auto *view = qobject_cast<ChatUploadFileItemView *>(m_stripRow->itemAt(i)->widget()))
            views << view;
    }
    return views;
}

void ChatComposer::_syncMode()
{
    // Centred mode shows the intro and caps the box at 700px; bottom mode lets it span the full
    // width.
    m_centred = m_chat && m_chat->needCenterInput();
    const bool error = m_chat && m_chat->errorFlag();
    m_intro->setVisible(m_centred);
    m_regenerate->setVisible(error);
    // After a failed reply the regenerate button takes the input box's place.
    m_box->setVisible(!error);
    m_box->setMinimumHeight(m_centred ? kCentredBoxMinHeight : kBottomBoxMinHeight);
    m_box->setMaximumWidth(m_centred ? kCentredBoxMaxWidth : QWIDGETSIZE_MAX);
    _fitCentredBox();
    m_box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // An empty alignment lets the box fill the row in bottom mode instead of sitting at its
    // minimum width in the centre.
    layout()->setAlignment(m_box, m_centred ? Qt::AlignHCenter : Qt::Alignment());
    const auto assistant = m_setting ? m_setting->curAssistant() : nullptr;
    // The button shows only when an assistant exists and its can_upload_file is set and true; an
    // unset value counts as false.
    m_addFile->setVisible(assistant && assistant->can_upload_file.value_or(false));
    updateGeometry();
}

void ChatComposer::_syncIntro()
{
    const auto assistant = m_setting ? m_setting->curAssistant() : nullptr;
    // Without an assistant the name is empty and the title still reads with the greeting around
    // it.
    const QString name = assistant ? assistant->name.value_or(QString()) : QString();
    const QString title = QStringLiteral("我是 ") + name + QStringLiteral("，很高兴见到你!");
    // The full title is kept so each resize elides again from it, not from text the label already
    // shortened.
    m_introText = title;
    setPlainToolTip(m_introTitle, title);
    _elideIntroTitle();
    m_introBrief->setText(assistant ? assistant->brief_intro : QString());
    // At most two lines.
    m_introBrief->setMaximumHeight(m_introBrief->fontMetrics().lineSpacing() * 2 + 4);
}

void ChatComposer::_elideIntroTitle()
{
    // One line: a long assistant name ends in an ellipsis.
    const QString &title = m_introText;
    // The composer's own width is the limit; before the first layout it is 0, and the title is
    // shown unelided.
    m_introTitle->setText(width() > 0 ? elidedLine(title, m_introTitle->fontMetrics(), width()) : shownLine(title));
}

void ChatComposer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _elideIntroTitle();
    _fitCentredBox();
}

void ChatComposer::_fitCentredBox()
{
    // Centred, the box takes the free width up to its cap rather than its content's width.
    if (m_box)
        m_box->setMinimumWidth(m_centred ? std::min(kCentredBoxMaxWidth, width()) : 0);
}

void ChatComposer::_syncFloating()
{
    // The new-chat pill appears only once the message list holds more than one entry.
    m_newChat->setVisible(m_chat && m_chat->msgList()->size() > 1);
    m_backToBottom->setVisible(m_chat && m_chat->showBackToBottom());
    // Hidden, the round button still holds its place so the pill stays centred.
    auto policy = m_backToBottom->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    m_backToBottom->setSizePolicy(policy);
}

void ChatComposer::_syncSend()
{
    if (!m_chat)
        return;
    // The send button gets whether sending is allowed and whether a reply is generating, which
    // decides whether it sends or stops.
    m_send->setState(m_chat->canSendMsg(), m_chat->chatStatus() == ChatStatusType::GENERATING);
}

void ChatComposer::_syncAttachments()
{
    if (!m_chat)
        return;
    // Matches views to attachments by equality: matched views are refreshed in place and keep
    // their position, unmatched attachments get new tiles at the end, and leftover views are
    // removed.
    QList<ChatUploadFileItemView *> views = attachmentViews();
    QList<ChatUploadFileItemView *> keep;
    for (const auto &attachment : m_chat->attachments) {
        auto it = std::find_if(views.begin(), views.end(),
                               [&](ChatUploadFileItemView *v) { return v->attachment() == attachment; });
        if (it != views.end()) {
            (*it)->sync();
            keep << *it;
            continue;
        }
        // The callbacks hold a QPointer and the attachment itself, so they do nothing once the
        // controller is gone and always act on their own file.
        QPointer<HomeChatController> chat = m_chat;
        auto *view = new ChatUploadFileItemView(attachment, [chat, attachment] {
            if (chat)
                chat->deleteUploadFile(attachment);
        }, [chat, attachment] {
            if (chat)
                chat->uploadFileAgain(attachment);
        }, m_strip->widget());
        m_stripRow->insertWidget(m_stripRow->count() - 1, view);
        keep << view;
    }
    for (ChatUploadFileItemView *view : views) {
        if (!keep.contains(view)) {
            m_stripRow->removeWidget(view);
            // Hiding makes the tile vanish at once; deleteLater frees it only after control
            // returns to the event loop, so a tile removed while one of its own callbacks runs is
            // not freed under it.
            view->hide();
            view->deleteLater();
        }
    }
    // With no attachments the whole strip is hidden and takes no height.
    m_strip->setVisible(!m_chat->attachments.isEmpty());
}

void ChatComposer::_syncText()
{
    if (m_chat)
        m_field->setTextKeepingCaret(m_chat->inputController());
}

void ChatComposer::_keepSelection()
{
    if (!m_chat)
        return;
    const QTextCursor cursor = m_field->textCursor();
    // The anchor is the fixed end of a selection and the position is the moving end; with no
    // selection both are the caret.
    m_chat->inputSelection.set({cursor.anchor(), cursor.position()});
}

void ChatComposer::_syncSelection()
{
    if (!m_chat)
        return;
    const int length = int(m_field->toPlainText().size());
    const TextSelection wanted = m_chat->inputSelection();
    QTextCursor cursor = m_field->textCursor();
    // Returning early when the cursor already matches ends the loop that _keepSelection would
    // otherwise start.
    if (cursor.anchor() == wanted.anchor && cursor.position() == wanted.position)
        return;
    // The stored ends are clamped to the current text, e.g. an anchor of 12 in a 5-character text
    // becomes 5.
    cursor.setPosition(std::clamp(wanted.anchor, 0, length));
    cursor.setPosition(std::clamp(wanted.position, 0, length), QTextCursor::KeepAnchor);
    m_field->setTextCursor(cursor);
}

bool ChatComposer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        // While a reply streams, Escape in the field stops it as the stop button does; the key
        // is the field's before any shortcut of the window's.
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && m_chat
            && m_chat->chatStatus() == ChatStatusType::GENERATING) {
            // Accepting the ShortcutOverride keeps a window shortcut from taking Escape; the stop
            // runs only on the KeyPress, so one press stops the reply once.
            event->accept();
            if (event->type() == QEvent::KeyPress)
                m_chat->stopRequestMsg(true);
            return true;
        }
    }
    if (watched == m_box) {
        switch (event->type()) {
        case QEvent::Paint: {
            QPainter p(m_box);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath path;
            // Radius 20 rounds the corners; the half-pixel inset keeps the outline inside the box.
            path.addRoundedRect(QRectF(m_box->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
            p.fillPath(path, kBoxFill);
            p.setPen(QPen(kBoxOutline, 1));
            p.drawPath(path);
            // Returning true skips the default painting of the box.
            return true;
        }
        case QEvent::MouseButtonPress:
            // A press on the box's empty area puts the caret in the field; presses on the child
            // buttons reach those buttons, not this filter.
            m_field->setFocus(Qt::MouseFocusReason);
            return true;
        case QEvent::MouseButtonDblClick:
            m_field->setFocus(Qt::MouseFocusReason);
            m_field->selectAll();
            return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

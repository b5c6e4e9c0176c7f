#include "chat/view/chat_user_msg_view.h"

#include "chat/view/chat_file_card.h"
#include "chat/view/chat_msg_editor.h"
#include "config/kavri_utils.h"
#include "ui/material_icons.h"
#include "ui/shell/ex_theme.h"
#include "ui/widgets/common_image_view.h"
#include "ui/widgets/custom_context_menu.h"
#include "ui/widgets/ink_well.h"
#include "ui/widgets/ink_well_icon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextEdit>

#include <cmath>
#include <memory>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int kRightInset = 24;
constexpr int kBubblePaddingH = 16;
constexpr int kBubblePaddingV = 10;
constexpr qreal kRadius = 15;
constexpr int kActionStrip = 40;
constexpr int kTileGap = 10;
const QColor kBubbleFill(0xFF0257F6);
const QColor kIconHover(0x3A, 0x3A, 0x3E);

// Lines break at word boundaries, and inside a word too long for a line. Looking for a
// word boundary walks the rest of the word for every line, so a long run without one
// (20,000 characters cost ~25 times the same text with spaces) breaks anywhere instead:
// its lines come out the same, only shorter words around it may be split too.
QTextOption::WrapMode bubbleWrapMode(const QString &text)
{
    constexpr qsizetype kLongestRun = 500; // far past a line of the widest bubble
    if (text.size() <= kLongestRun)
        return QTextOption::WrapAtWordBoundaryOrAnywhere;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype last = 0;
    for (qsizetype at = breaks.toNextBoundary(); at >= 0; at = breaks.toNextBoundary()) {
        if (at - last > kLongestRun)
            return QTextOption::WrapAnywhere;
        last = at;
    }
    return QTextOption::WrapAtWordBoundaryOrAnywhere;
}

void openPreview(QWidget *from, const QString &url)
{
    if (QWidget *focused = from->window() ? from->window()->focusWidget() : nullptr)
        focused->clearFocus();
    KavriUtils::showPreviewFileDialog(url);
}

// A right-aligned row that scrolls sideways when it is too long.
QWidget *tileRow(const QList<QWidget *> &tiles, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
                                         "QScrollBar:horizontal { height: 4px; background: transparent; }"
                                         "QScrollBar::handle:horizontal { background: #555; border-radius: 2px; }"
                                         "QScrollBar::add-line, QScrollBar::sub-line { width: 0; }"));
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kTileGap);
    row->addStretch(1);
    int height = 0;
    for (QWidget *tile : tiles) {
        row->addWidget(tile);
        height = std::max(height, tile->height());
    }
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFixedHeight(height + 6);
    return scroll;
}
} // namespace

ChatUserMsgView::ChatUserMsgView(std::shared_ptr<ChatMsgModel> message, const ChatMsgCallbacks &callbacks,
                                 QWidget *parent)
    : QWidget(parent), m_message(std::move(message)), m_callbacks(callbacks)
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, kRightInset, 0);
    m_column->setSpacing(8);

    m_bubble = new QWidget(this);
    m_bubble->installEventFilter(this);
    auto *bubbleLayout = new QVBoxLayout(m_bubble);
    bubbleLayout->setContentsMargins(kBubblePaddingH, kBubblePaddingV, kBubblePaddingH, kBubblePaddingV);
    // Plain, selectable text that wraps anywhere: a long address or code has no word break.
    m_label = new QTextEdit(m_bubble);
    m_label->setReadOnly(true);
    m_label->setAcceptRichText(false);
    m_label->setFrameShape(QFrame::NoFrame);
    m_label->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_label->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The message list is the Tab stop; the bubble takes the keys from a click.
    m_label->setFocusPolicy(Qt::ClickFocus);
    m_label->document()->setDocumentMargin(0);
    // The field's own menu, in the look of the replies' menu.
    m_label->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_label, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu *menu = m_label->createStandardContextMenu(at);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        styleTextMenu(menu);
        menu->popup(m_label->viewport()->mapToGlobal(at));
    });
    bubbleLayout->addWidget(m_label);
    m_column->addWidget(m_bubble, 0, Qt::AlignRight);

    m_files = new QWidget(this);
    new QVBoxLayout(m_files);
    m_files->layout()->setContentsMargins(0, 0, 0, 0);
    m_files->layout()->setSpacing(kTileGap);
    m_column->addWidget(m_files);

    m_actionStrip = new QWidget(this);
    m_actionStrip->setFixedHeight(kActionStrip);
    auto *actions = new QHBoxLayout(m_actionStrip);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(4);
    actions->addStretch(1);
    m_edit = new InkWellIcon(MaterialIcons::edit, [this] {
        if (m_callbacks.onEdit)
            m_callbacks.onEdit(m_message->msgId);
    }, 18, true, 6, kIconHover, ExTheme::secondTextColor(), m_actionStrip);
    m_edit->setToolTip(QStringLiteral("编辑"));
    m_copy = new InkWellIcon(MaterialIcons::contentCopy, [this] { KavriUtils::copyContent(m_message->text); }, 18,
                             true, 6, kIconHover, ExTheme::secondTextColor(), m_actionStrip);
    m_copy->setToolTip(QStringLiteral("复制"));
    actions->addWidget(m_edit);
    actions->addWidget(m_copy);
    m_column->addWidget(m_actionStrip);
}

void ChatUserMsgView::render(const ChatMsgState &state)
{
    const ChatMsgModel &m = *m_message;
    const bool editing = state.editingMsgId == m.msgId;
    m_bubble->setVisible(!editing);
    // Each change re-lays out the whole text, so only a real change is applied.
    if (m_label->toPlainText() != m.text) {
        m_label->setWordWrapMode(bubbleWrapMode(m.text));
        m_label->setPlainText(m.text);
        m_fittedLimit = -1;
    }
    if (m_styledViolation != m.isViolation) {
        m_styledViolation = m.isViolation;
        // The app marks selections in the bubble's own blue: here they are white under blue text.
        const QString look = m.isViolation ? QStringLiteral("color: #ff4545; font-size: 16px; font-weight: bold;")
                                           : QStringLiteral("color: white; font-size: 16px;");
        m_label->setStyleSheet(QStringLiteral("QTextEdit { %1 background: transparent; selection-background-color: "
                                              "white; selection-color: %2; }")
                                   .arg(look, kBubbleFill.name()));
        m_fittedLimit = -1;
    }
    _fitBubble();

    if (editing && !m_editor) {
        m_editor = new ChatMsgEditor(
            m_message,
            [this] {
                if (m_callbacks.onCancelEdit)
                    m_callbacks.onCancelEdit();
            },
            [this](const QString &text) {
                if (m_callbacks.onResend)
                    m_callbacks.onResend(m_message, text);
            },
            this);
        m_column->insertWidget(1, m_editor);
    } else if (!editing && m_editor) {
        m_editor->hide();
        m_editor->deleteLater();
        m_editor = nullptr;
    }

    if (m_fileCount != m.uploadFileList.size())
        _buildFiles();

    const bool showActions =
        state.hoverMsgId == m.msgId && !editing && state.chatStatus == ChatStatusType::IDLE;
    m_edit->setVisible(showActions);
    m_copy->setVisible(showActions);
}

void ChatUserMsgView::_buildFiles()
{
    m_fileCount = m_message->uploadFileList.size();
    m_tiles.clear();
    QLayout *column = m_files->layout();
    while (QLayoutItem *item = column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QList<QWidget *> cards;
    QList<QWidget *> pictures;
    for (const ChatApiUploadFileModel &file : m_message->uploadFileList) {
        if (!file.file_url)
            continue;
        const QString url = *file.file_url;
        auto *tile = new InkWell([this, url] { openPreview(this, url); });
        if (KavriUtils::isImageUrl(url)) {
            CommonImageOptions options;
            options.width = ChatTiles::kPictureSide;
            options.height = ChatTiles::kPictureSide;
            options.cornerRadius = ChatTiles::kRadius;
            auto *image = new CommonImageView(url, options, tile);
            image->setAttribute(Qt::WA_TransparentForMouseEvents);
            tile->setFixedSize(ChatTiles::kPictureSide, ChatTiles::kPictureSide);
            pictures << tile;
        } else {
            auto *card = new ChatFileCard(file.file_name.value_or(QString()), KavriUtils::getFileExtension(url), tile);
            card->setAttribute(Qt::WA_TransparentForMouseEvents);
            tile->setFixedSize(ChatFileCard::kWidth, ChatFileCard::kHeight);
            cards << tile;
        }
    }
    m_tiles = cards + pictures;
    if (!cards.isEmpty())
        column->addWidget(tileRow(cards, m_files));
    if (!pictures.isEmpty())
        column->addWidget(tileRow(pictures, m_files));
    m_files->setVisible(!m_tiles.isEmpty());
}

void ChatUserMsgView::_fitBubble()
{
    // As wide as the text needs, at most the window width less 80 and never past the item.
    const int windowWidth = window() ? window()->width() : width();
    const int limit = std::max(80, std::min(windowWidth - 80, width() - kRightInset - 40));
    const int textLimit = limit - 2 * kBubblePaddingH;
    if (textLimit == m_fittedLimit)
        return;
    m_fittedLimit = textLimit;
    // Measured on a copy: the field's own document, until the field is shown, keeps the
    // layout of the first width it was given. The copy's layout at the widest bubble gives
    // the width the text needs; at that width its lines break in the same places.
    m_label->ensurePolished();
    const std::unique_ptr<QTextDocument> probe(m_label->document()->clone());
    probe->setTextWidth(textLimit);
    const int textWidth = std::min(textLimit, int(std::ceil(probe->idealWidth())) + 2);
    probe->setTextWidth(textWidth);
    m_label->setFixedWidth(textWidth);
    m_label->document()->setTextWidth(textWidth);
    m_label->setFixedHeight(int(std::ceil(probe->size().height())));
}

void ChatUserMsgView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _fitBubble();
}

bool ChatUserMsgView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_bubble && event->type() == QEvent::Paint) {
        QPainter p(m_bubble);
        p.setRenderHint(QPainter::Antialiasing);
        // Rounded except the bottom-right corner.
        const QRectF r = QRectF(m_bubble->rect());
        QPainterPath path;
        path.moveTo(r.left() + kRadius, r.top());
        path.lineTo(r.right() - kRadius, r.top());
        path.arcTo(QRectF(r.right() - 2 * kRadius, r.top(), 2 * kRadius, 2 * kRadius), 90, -90);
        path.lineTo(r.right(), r.bottom());
        path.lineTo(r.left() + kRadius, r.bottom());
        path.arcTo(QRectF(r.left(), r.bottom() - 2 * kRadius, 2 * kRadius, 2 * kRadius), 270, -90);
        path.lineTo(r.left(), r.top() + kRadius);
        path.arcTo(QRectF(r.left(), r.top(), 2 * kRadius, 2 * kRadius), 180, -90);
        path.closeSubpath();
        p.fillPath(path, kBubbleFill);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

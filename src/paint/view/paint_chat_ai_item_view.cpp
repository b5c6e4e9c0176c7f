/*
 * Renders one AI painting card from a shared model: the prompt, then by status a progress
 * placeholder, a failure message with a retry button, or the image with its rows of action
 * buttons. sync() rebuilds only when a signature string of the shown fields changes, so calling it
 * again with unchanged data keeps the widgets. The image load callbacks write the loaded flag and
 * measured height back into the shared model and ask the controller to refresh its list, so the
 * next rebuild keeps that size. Button taps are sorted by paintButtonTap into a modal action, a
 * plain action or the custom zoom dialog, and each path ends in onAction.
 */
#include "paint/view/paint_chat_ai_item_view.h"

#include "base/my_log.h"
#include "config/kavri_utils.h"
#include "model/paint/ai_paint_radio_mode_enum.h"
#include "paint/home_paint_chat_controller.h"
#include "paint/paint_button_layout.h"
#include "paint/view/paint_custom_zoom_dialog.h"
#include "ui/emoji_text.h"
#include "ui/markdown/markdown_view.h"
#include "ui/widgets/clear_layout.h"
#include "ui/widgets/common_image_view.h"
#include "ui/widgets/ellipsis_loading.h"
#include "ui/widgets/ink_well.h"
#include "ui/widgets/loading_image_view.h"
#include "ui/widgets/new_ai_btn_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QUrl>

namespace {
// The colour is set through the palette, and plain text format keeps the text from being read as
// rich text.
QLabel *label(const QString &text, int pixelSize, bool bold, const QColor &color, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    return l;
}

// The height of a picture of `size` fitted to `width` at its own ratio.
int fittedHeight(const QSize &size, int width) { return width * size.height() / std::max(1, size.width()); }

// A small rounded chip of the button rows: faint grey, solid grey under the pointer.
class PaintButtonChipView : public InkWell
{
public:
    PaintButtonChipView(const PaintButtonChip &chip, std::function<void()> onTap, QWidget *parent)
        : InkWell(std::move(onTap), parent), m_text(chip.text), m_emoji(chip.emoji)
    {
        setObjectName(QStringLiteral("paintButton"));
        setAccessibleName(chip.text);
        setFixedHeight(30);
        setMinimumWidth(40);
        // Mouse tracking delivers move events without a pressed button.
        setMouseTracking(true);
    }
    QString text() const { return m_text; }
    QSize sizeHint() const override
    {
        // At least 40 px wide, else the text plus 10 px each side; a 50 px text gives a 70 px
        // chip.
        return {std::max(40, QFontMetrics(chipFont()).horizontalAdvance(m_text) + 20), 30};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(isHovered() ? QColor(0x80, 0x80, 0x80) : QColor(0x80, 0x80, 0x80, 0x40));
        p.drawRoundedRect(QRectF(rect()), 6, 6);
        p.setFont(chipFont());
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QFont chipFont() const
    {
        QFont f = font();
        f.setPixelSize(m_emoji ? 18 : 13);
        // Emoji chips use 18 px and a font chosen for the emoji text; other chips use 13 px.
        return m_emoji ? EmojiText::fontFor(m_text, f) : f;
    }
    QString m_text;
    bool m_emoji;
};
} // namespace

PaintChatAiItemView::PaintChatAiItemView(Card card, int contentWidth, ActionFn onAction,
                                         std::function<void(const Card &)> onRetry,
                                         HomePaintChatController *controller, QWidget *parent)
    : QWidget(parent), _chatMsgModel(std::move(card)), m_contentWidth(contentWidth), onAction(std::move(onAction)),
      onRetry(std::move(onRetry)), m_controller(controller), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 10, 0, 10);
    m_layout->setSpacing(0);
    // The card keeps the given content width; its height follows the content.
    setFixedWidth(contentWidth);
    // The first sync always builds, since a signature always holds separators and so never matches
    // the starting value of m_built.
    sync();
}

bool PaintChatAiItemView::isLoadableImageUrl(const QString &url)
{
    // Only http and https count as loadable; a local path or an empty string has some other or no
    // scheme and is rejected.
    const QString scheme = QUrl(url).scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QString PaintChatAiItemView::_signature() const
{
    const DrawPicChatModel &c = *_chatMsgModel;
    // The 0x1f separators keep neighbouring fields from running together, so "ab" then "c" and "a"
    // then "bc" give different signatures; placeholderHeight is left out, so changing it alone
    // triggers no rebuild.
    QString s = c.status + u'\x1f' + c.progress + u'\x1f' + c.showPrompt + u'\x1f' + c.action + u'\x1f' + c.imageUrl
                + u'\x1f' + c.taskId + u'\x1f' + c.description.value_or(QString()) + u'\x1f' + c.createdAt + u'\x1f'
                + QString::number(int(c.imageLoaded)) + QString::number(int(c.showPlaceholder)) + u'\x1f'
                + QString::number(c.imageHeight);
    // Each button adds its id and label, split by 0x1e, so a changed button set also forces a
    // rebuild.
    for (const auto &b : c.buttons)
        s += u'\x1f' + b.customId.value_or(QString()) + u'\x1e' + b.label.value_or(QString());
    return s;
}

bool PaintChatAiItemView::sync()
{
    const QString signature = _signature();
    // Returns false when nothing shown has changed, leaving the widgets as they are.
    if (signature == m_built)
        return false;
    m_built = signature;
    _buildContentPanel();
    return true;
}

void PaintChatAiItemView::_buildContentPanel()
{
    // The old content is removed before the new one is added.
    clearLayout(m_layout);
    const QString &status = _chatMsgModel->status;
    // Requested, submitted or not yet started tasks, including a task with no status, show the
    // prompt and a placeholder; "NOT_STARTED" is handled by the branch below together with running
    // and finished tasks.
    if (status == QLatin1String("API_REQUEST") || status == QLatin1String("SUBMITTED")
        || status == QLatin1String("NOT_START") || status.isEmpty()) {
        m_layout->addWidget(_buildPrompt());
        m_layout->addSpacing(5);
        m_layout->addWidget(_buildProgressItem(QStringLiteral("(中途离开页面不会停止作品生成)")));
    } else if (status == QLatin1String("FAILURE")) {
        m_layout->addWidget(_buildPrompt());
        m_layout->addSpacing(5);
        auto *failed = label(QStringLiteral("作品生成失败"), 16, true, QColor(0xFFFF5252), this);
        failed->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_layout->addWidget(failed);
        m_layout->addSpacing(10);
        // Retry hands the whole card to onRetry, which resends its prompt and parameters.
        auto *retry = new NewAiBtnView([this] { onRetry(_chatMsgModel); }, QStringLiteral("重新生成"), 36,
                                       NewAiBtnView::style(14, true), true, NewAiBtnView::kEnableColor, this);
        retry->setFixedWidth(120);
        m_layout->addWidget(retry, 0, Qt::AlignLeft);
    } else if (status == QLatin1String("NOT_STARTED") || status == QLatin1String("IN_PROGRESS")
               || status == QLatin1String("MODAL") || status == QLatin1String("SUCCESS")) {
        m_layout->addWidget(_buildProgressAndSuc());
    } else {
        // An unknown status is logged and the card is left empty.
        MyLog::error(QStringLiteral("ruvo 超出范围 ") + status);
    }
}

QWidget *PaintChatAiItemView::_buildPrompt()
{
    const DrawPicChatModel &c = *_chatMsgModel;
    // With no prompt to show, the text falls back to the task id and the action name.
    QString text = c.showPrompt.isEmpty() ? QStringLiteral("任务") + c.taskId + QStringLiteral("  (") + c.action
                                                + QStringLiteral(")  ")
                                          : c.showPrompt;
    // A hard line break: a plain one would run the first proposal into the prompt's line.
    if (c.action == QLatin1String("SHORTEN"))
        text += QStringLiteral("  \n") + c.description.value_or(QString());
    MarkDownOptions options;
    // Tapping a link copies its URL; tag taps are ignored.
    options.onLinkTap = [](const QString &url) { KavriUtils::copyContent(url); };
    options.onTagTap = [](const QString &) {};
    auto *view = new MarkDownView(text, options, this);
    view->setObjectName(QStringLiteral("paintPrompt"));
    return view;
}

QWidget *PaintChatAiItemView::_buildProgressItem(const QString &text)
{
    // Not const: the computed placeholder height is stored in the model for later rebuilds.
    DrawPicChatModel &c = *_chatMsgModel;
    if (c.action == QLatin1String("SHORTEN"))
        return new EllipsisLoading(QStringLiteral("优化显示中"), this);
    // A height of 1 or less means none has been worked out yet; it is derived from the ratio named
    // in the parameters and the content width.
    if (c.placeholderHeight <= 1)
        c.placeholderHeight = AiPaintRadioModeEnum::calculateHeight(
            AiPaintRadioModeEnum::findFirstMatchingEnumString(c.parameters), m_contentWidth);
    auto *placeholder = new LoadingImageView(m_contentWidth, int(c.placeholderHeight), true, text, this);
    placeholder->setObjectName(QStringLiteral("paintPlaceholder"));
    return placeholder;
}

QWidget *PaintChatAiItemView::_buildProgressAndSuc()
{
    const DrawPicChatModel &c = *_chatMsgModel;
    auto *box = new QWidget(this);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_buildPrompt());
    column->addSpacing(15);
    const bool success = c.status == QLatin1String("SUCCESS");
    // The image shows only for a finished task that has a URL.
    if (success && !c.imageUrl.isEmpty()) {
        column->addWidget(_buildImageItem());
        column->addSpacing(10);
    }
    if (success) {
        // Buttons need a loaded image (or a SHORTEN task, which has none), at least one button,
        // and a card not older than one day as judged by isAfterOneDay.
        if ((c.imageLoaded || c.action == QLatin1String("SHORTEN")) && !c.buttons.empty()
            && !KavriUtils::isAfterOneDay(c.createdAt))
            column->addWidget(_buildButtons());
    } else {
        // An unfinished task shows a placeholder labelled with its current progress.
        column->addWidget(_buildProgressItem(QStringLiteral("当前进度") + c.progress));
    }
    return box;
}

QWidget *PaintChatAiItemView::_buildImageItem()
{
    DrawPicChatModel &c = *_chatMsgModel;
    auto *area = new QWidget(this);
    area->setObjectName(QStringLiteral("paintImageArea"));
    area->setFixedWidth(m_contentWidth);
    // The area never starts shorter than the known image height or, while the placeholder shows,
    // the placeholder height; with imageHeight 0 and a 300 px placeholder it gets 300, and always
    // at least 40.
    const int minHeight = int(std::max(c.imageHeight, c.showPlaceholder ? std::max(1.0, c.placeholderHeight) : 0.0));
    area->setMinimumHeight(std::max(minHeight, 40));
    if (c.showPlaceholder) {
        if (c.placeholderHeight <= 1)
            c.placeholderHeight = AiPaintRadioModeEnum::calculateHeight(
                AiPaintRadioModeEnum::findFirstMatchingEnumString(c.parameters), m_contentWidth);
        auto *placeholder = new LoadingImageView(m_contentWidth, int(c.placeholderHeight), true,
                                                 QStringLiteral("图片加载中"), area);
        placeholder->setObjectName(QStringLiteral("paintPlaceholder"));
        // The area grows to whichever is taller, the placeholder or the recorded image height.
        area->setMinimumHeight(int(std::max(c.placeholderHeight, c.imageHeight)));
    }
    // A URL that is not http or https is passed on as empty.
    const QString url = isLoadableImageUrl(c.imageUrl) ? c.imageUrl : QString();
    // Created without a parent; the options hand it to the image view as its error widget.
    auto *failed = label(QStringLiteral("图片加载失败"), 15, false, QColor(255, 255, 255, 128), nullptr);
    failed->setAlignment(Qt::AlignCenter);
    CommonImageOptions options;
    options.mDefaultBoxFit = BoxFit::contain;
    options.cornerRadius = 12;
    options.errorWidget = failed;
    // Focus is cleared before the preview opens.
    options.onClick = [url, area] {
        if (QWidget *focused = area->window()->focusWidget())
            focused->clearFocus();
        KavriUtils::showPreviewFileDialog(url);
    };
    // Set once the image view exists; its loaded picture gives the height the box keeps.
    auto picture = std::make_shared<QPointer<CommonImageView>>();
    // The callbacks may run after this view is rebuilt, so they hold a guarded controller and a
    // copy of the card handle, never this.
    QPointer<HomePaintChatController> controller(m_controller);
    // The handle is copied; writes through it in the callbacks reach the same model the view
    // reads.
    const Card card = _chatMsgModel;
    const int width = m_contentWidth;
    options.onImageLoadSucCallback = [picture, controller, card, width] {
        // Only the first success counts; later success callbacks for an already loaded card do
        // nothing.
        if (card->imageLoaded)
            return;
        card->imageLoaded = true;
        card->showPlaceholder = false;
        // After the frame: the measured height keeps later rebuilds from jumping. It is the
        // picture's own, not the placeholder's that still fills the area.
        QTimer::singleShot(0, controller, [picture, controller, card, width] {
            // The image view may already be gone; then the stored height is kept.
            if (*picture)
                card->imageHeight = fittedHeight((*picture)->image().size(), width);
            if (controller)
                controller->refreshList();
            // The placeholder height follows the image's, so a later placeholder takes the same
            // space.
            card->placeholderHeight = card->imageHeight;
        });
    };
    // An error clears the loaded flag and refreshes only when the placeholder was still showing,
    // so repeated errors refresh once.
    options.onImageLoadErrorCallback = [controller, card] {
        if (card->imageLoaded)
            card->imageLoaded = false;
        if (card->showPlaceholder) {
            card->showPlaceholder = false;
            // The controller is the timer's context object, so Qt drops the call if the controller
            // is destroyed first.
            QTimer::singleShot(0, controller, [controller] {
                if (controller)
                    controller->refreshList();
            });
        }
    };
    auto *image = new CommonImageView(url, options, area);
    image->setObjectName(QStringLiteral("paintImage"));
    *picture = image;
    if (!c.showPlaceholder) {
        const QSize size = image->image().size();
        // With no picture yet the height falls back to the stored height or 120 px, whichever is
        // larger; imageHeight 0 gives 120.
        const int height = size.isEmpty() ? int(std::max(c.imageHeight, 120.0)) : fittedHeight(size, m_contentWidth);
        // The image is never made shorter than the height already recorded, and the area takes
        // exactly that height.
        image->setFixedSize(m_contentWidth, std::max(height, int(c.imageHeight)));
        area->setFixedHeight(image->height());
    } else {
        // While the placeholder shows, the image view takes the placeholder's height, at least 1
        // px.
        image->setFixedSize(m_contentWidth, int(std::max(c.placeholderHeight, 1.0)));
    }
    return area;
}

QWidget *PaintChatAiItemView::_buildButtons()
{
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("paintButtons"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // Each row from paintButtonRows gets a bold caption and a horizontally scrolling strip of
    // chips.
    for (const PaintButtonRow &row : paintButtonRows(_chatMsgModel->action, _chatMsgModel->buttons)) {
        column->addWidget(label(row.label, 13, true, Qt::white, box));
        column->addSpacing(5);
        auto *scroll = new QScrollArea(box);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // Fixed at 34 px around the 30 px chips; the vertical scroll bar is always off.
        scroll->setFixedHeight(34);
        // Makes both the scroll area and the strip inside its viewport transparent.
        scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
        auto *strip = new QWidget;
        auto *chips = new QHBoxLayout(strip);
        chips->setContentsMargins(0, 0, 0, 0);
        chips->setSpacing(8);
        for (const PaintButtonChip &chip : row.chips) {
            // The id is copied so each chip's lambda keeps its own value.
            const QString customId = chip.customId;
            chips->addWidget(new PaintButtonChipView(chip, [this, customId] { _onTapButton(customId); }, strip));
        }
        chips->addStretch(1);
        scroll->setWidget(strip);
        // A resizable widget lets the strip fill the viewport, and the stretch keeps its chips on
        // the left.
        scroll->setWidgetResizable(true);
        column->addWidget(scroll);
    }
    return box;
}

void PaintChatAiItemView::_onTapButton(const QString &customId)
{
    switch (paintButtonTap(customId)) {
    case PaintButtonTap::customZoomDialog: _showCustomZoomDialog(customId); return;
    // Modal actions are sent with an empty modal prompt; only the zoom dialog supplies one.
    case PaintButtonTap::modal: onAction(_chatMsgModel, customId, true, QString()); return;
    case PaintButtonTap::plain: onAction(_chatMsgModel, customId, false, QString()); return;
    }
}

void PaintChatAiItemView::_showCustomZoomDialog(const QString &customId)
{
    // Card and callback are copied so the dialog's callback does not depend on this view, which a
    // rebuild may delete while the dialog is open.
    const Card card = _chatMsgModel;
    const ActionFn action = onAction;
    // The dialog starts from the shown prompt with " --zoom 1.8" appended, and its result is sent
    // as a modal action with the edited prompt.
    PaintCustomZoomDialog::show(card->showPrompt + QStringLiteral(" --zoom 1.8"),
                                [card, customId, action](const QString &prompt) { action(card, customId, true, prompt); });
}

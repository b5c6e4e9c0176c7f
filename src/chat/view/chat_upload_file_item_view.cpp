/*
 * Draws one composer attachment as a fixed-size tile whose content, a picture or a file card,
 * fills it and ignores the mouse so taps reach the tile itself. Above the content lie a retry
 * overlay covering the whole tile, a close disc at the top-right and a progress ring that lets
 * clicks through. `sync` reads the attachment's status to show the retry overlay on ERROR and the
 * ring on UPLOADING, and it also re-raises the buttons. A tap previews the file only after a
 * successful upload, and `resizeEvent` places the overlays.
 */
#include "chat/view/chat_upload_file_item_view.h"

#include "base/system_services.h"
#include "chat/view/chat_file_card.h"
#include "config/kavri_utils.h"
#include "ui/material_icons.h"
#include "ui/widgets/common_image_view.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
constexpr int kCloseDisc = 20;
constexpr int kCloseIcon = 15;
constexpr int kRing = 30;
const QColor kScrim(0, 0, 0, 0x8C);
const QColor kAlert(0xFF, 0x52, 0x52);

// A small overlay that draws itself with `paint`.
class OverlayButton : public InkWell
{
public:
    // The paint callback receives the button's whole rectangle and draws everything itself.
    OverlayButton(std::function<void(QPainter &, const QRect &)> paint, std::function<void()> onTap, QWidget *parent)
        : InkWell(std::move(onTap), parent), m_paint(std::move(paint))
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        m_paint(p, rect());
    }

private:
    std::function<void(QPainter &, const QRect &)> m_paint;
};

// The upload's progress as a ring, over the content and letting clicks through.
class ProgressRing : public QWidget
{
public:
    ProgressRing(const ChatUploadFileModel *attachment, QWidget *parent) : QWidget(parent), m_attachment(attachment)
    {
        // Mouse events pass through the ring to the tile or the overlays beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(kRing, kRing);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF ring = QRectF(rect()).adjusted(2, 2, -2, -2);
        p.setPen(QPen(QColor(255, 255, 255, 60), 3));
        p.drawEllipse(ring);
        p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        // Progress outside 0 to 1 is clamped. Qt counts angles in sixteenths of a degree, so the
        // arc starts at 90*16 (the top) and a negative span runs clockwise. At 0.25 the span is
        // -1440, a quarter turn.
        const double progress = std::clamp(m_attachment->progress, 0.0, 1.0);
        p.drawArc(ring, 90 * 16, -int(progress * 360 * 16));
    }

private:
    // Points into the attachment that the tile's own shared pointer keeps alive; the ring is the
    // tile's child, so it never outlives that pointer.
    const ChatUploadFileModel *m_attachment;
};
} // namespace

// Whether the tile is a picture is decided once from the path at construction.
ChatUploadFileItemView::ChatUploadFileItemView(Attachment attachment, std::function<void()> onDelete,
                                               std::function<void()> onRetry, QWidget *parent)
    : InkWell({}, parent), m_attachment(std::move(attachment)), m_onDelete(std::move(onDelete)),
      m_onRetry(std::move(onRetry)), m_isPicture(KavriUtils::isImageUrl(m_attachment->path))
{
    setOnTap([this] { _onTap(); });
    QWidget *content = nullptr;
    if (m_isPicture) {
        CommonImageOptions options;
        options.width = ChatTiles::kPictureSide;
        options.height = ChatTiles::kPictureSide;
        options.cornerRadius = ChatTiles::kRadius;
        options.origin = ImageOrigin::pickedFile;
        content = new CommonImageView(m_attachment->path, options, this);
        setFixedSize(ChatTiles::kPictureSide, ChatTiles::kPictureSide);
    } else {
        content = new ChatFileCard(m_attachment->name, KavriUtils::getFileExtension(m_attachment->name), this);
        setFixedSize(ChatFileCard::kWidth, ChatFileCard::kHeight);
    }
    // Set after the fixed size so the content covers the final tile rectangle.
    content->setGeometry(rect());
    content->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_retry = new OverlayButton(
        [](QPainter &p, const QRect &r) {
            // Dims the whole tile in the tile's rounded shape and puts a 28-pixel error icon at
            // its centre.
            QPainterPath box;
            box.addRoundedRect(QRectF(r), ChatTiles::kRadius, ChatTiles::kRadius);
            p.fillPath(box, kScrim);
            MaterialIcons::draw(p, QRectF(r.center().x() - 14, r.center().y() - 14, 28, 28), MaterialIcons::error,
                                kAlert);
        },
        [this] {
            if (m_onRetry)
                m_onRetry();
        },
        this);
    m_retry->setToolTip(QStringLiteral("重新上传"));
    m_close = new OverlayButton(
        [](QPainter &p, const QRect &r) {
            p.setPen(Qt::NoPen);
            p.setBrush(kScrim);
            p.drawEllipse(r);
            // Centres the 15-pixel icon in the 20-pixel disc, at an offset of 2.5 pixels on each
            // axis.
            const QRectF icon((r.width() - kCloseIcon) / 2.0, (r.height() - kCloseIcon) / 2.0, kCloseIcon, kCloseIcon);
            MaterialIcons::draw(p, icon, MaterialIcons::close, Qt::white);
        },
        [this] {
            if (m_onDelete)
                m_onDelete();
        },
        this);
    m_close->setFixedSize(kCloseDisc, kCloseDisc);
    // Created last, the ring starts on top, but `sync` raises retry and then close. The final
    // order from bottom to top is content, ring, retry, close.
    m_ring = new ProgressRing(m_attachment.get(), this);
    sync();
}

void ChatUploadFileItemView::sync()
{
    m_retry->setVisible(m_attachment->status == ChatUploadFileStatus::ERROR);
    // The ring is shown only while uploading, and `update` repaints it with the current progress.
    m_ring->setVisible(isProgressShown());
    m_ring->update();
    // The pointer cursor marks the only status in which a tap does something.
    setCursor(m_attachment->status == ChatUploadFileStatus::SUC ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_retry->raise();
    m_close->raise();
    update();
}

bool ChatUploadFileItemView::isProgressShown() const
{
    return m_attachment->status == ChatUploadFileStatus::UPLOADING;
}

void ChatUploadFileItemView::_onTap()
{
    // Until the upload has succeeded there is nothing to preview (a file card has no
    // server address yet either).
    if (m_attachment->status != ChatUploadFileStatus::SUC)
        return;
    // Clears the window's focus before opening the preview dialog.
    if (QWidget *focused = window() ? window()->focusWidget() : nullptr)
        focused->clearFocus();
    // A picture is previewed from its local path, and any other file from its uploaded address.
    if (m_isPicture)
        systemServices().showPreviewFileDialog(m_attachment->path, ImageOrigin::pickedFile);
    else
        KavriUtils::showPreviewFileDialog(m_attachment->url);
}

void ChatUploadFileItemView::resizeEvent(QResizeEvent *)
{
    m_retry->setGeometry(rect());
    // The close disc sits 3 pixels in from the top and right edges.
    m_close->move(width() - kCloseDisc - 3, 3);
    // Over the picture's middle, or over the file card's icon square.
    const int x = m_isPicture ? (width() - kRing) / 2 : 15 + (50 - kRing) / 2;
    m_ring->move(x, (height() - kRing) / 2);
}

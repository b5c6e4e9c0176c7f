/*
 * Shows a file inside a box 70% of the window's size and chooses a viewer by the kind of file the
 * address names. An image gets a zoomable view with wider margins, a save-and-copy row at the
 * bottom right, and, for https addresses, a context menu with the same two actions. A PDF, HTML or
 * text file gets its own viewer. Any other kind shows a centred message instead. `_place` sets the
 * geometry of the preview, the close button and the action row on construction and on every
 * resize. Closing only calls `m_onClose` if one is set.
 */
#include "ui/preview_file_dialog.h"

#include "config/kavri_utils.h"
#include "ui/save_photo_utils.h"
#include "ui/material_icons.h"
#include "ui/viewers/ai_html_viewer.h"
#include "ui/viewers/ai_pdf_viewer.h"
#include "ui/viewers/ai_txt_viewer.h"
#include "ui/widgets/custom_context_menu.h"
#include "ui/widgets/ink_well_icon.h"
#include "ui/widgets/zoomable_image_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {
// The band at the top and at the bottom of the box that the preview stays out of.
constexpr int kBoxPadding = 30;
// The extra inset on each side of an image, which keeps it clear of the close button at its left.
constexpr int kImageSide = 90;
const QColor kIconColor(0xF4, 0xF4, 0xF4);

// A bare icon label used as a context-menu item, drawn on a transparent background.
QWidget *iconOnly(char16_t icon)
{
    auto *label = new QLabel;
    label->setPixmap(MaterialIcons::pixmap(icon, 20, kIconColor));
    label->setContentsMargins(8, 6, 8, 6);
    label->setStyleSheet(QStringLiteral("background: transparent;"));
    return label;
}
} // namespace

PreviewFileDialog::PreviewFileDialog(const QString &url, QSize windowSize, ImageOrigin origin, QWidget *parent)
    : QWidget(parent)
{
    // The box is 70% of the window in each direction: a 1000×800 window gives 700×560.
    setFixedSize(qRound(windowSize.width() * 0.7), qRound(windowSize.height() * 0.7));
    switch (KavriUtils::previewKindOf(url)) {
    // Only the image case sets the side and vertical margins and the image flag. The other kinds
    // keep their initial values.
    case KavriUtils::PreviewKind::image:
        m_preview = _buildImage(url, origin);
        m_isImage = true;
        m_sideMargin = kImageSide;
        m_verticalMargin = kBoxPadding;
        break;
    case KavriUtils::PreviewKind::pdf:
        m_preview = new AiPdfViewer(url, 0, this);
        break;
    case KavriUtils::PreviewKind::html:
        m_preview = new AiHtmlViewer(url, this);
        break;
    case KavriUtils::PreviewKind::txt:
        m_preview = new AiTxtViewer(url, {}, this);
        break;
    case KavriUtils::PreviewKind::unsupported: {
        auto *label = new QLabel(KavriUtils::unsupportedPreviewText(url), this);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("color: white; font-size: 16px; background: transparent;"));
        // The message ignores the mouse, so a click on it reaches the dialog and closes it.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_preview = label;
        break;
    }
    }
    // The close button calls the dialog's own `close`, which hands off to `m_onClose`.
    m_close = new InkWellIcon(MaterialIcons::close, [this] { close(); }, 24, true, 0, QColor(0xFF292929), Qt::white,
                              this);
    _place();
}

QWidget *PreviewFileDialog::_buildImage(const QString &url, ImageOrigin origin)
{
    auto *image = new ZoomableImageView(url, origin, this);
    // The context menu is offered only for addresses starting with "https".
    if (url.startsWith(u"https")) {
        image->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(image, &QWidget::customContextMenuRequested, this,
                [this, image, url](const QPoint &pos) { _showImageMenu(url, image->mapToGlobal(pos)); });
    }
    // The action row exists only for images. `_place` checks for it before placing it.
    m_actions = new QWidget(this);
    m_actions->setAttribute(Qt::WA_StyledBackground);
    m_actions->setStyleSheet(QStringLiteral("background: rgba(41, 41, 41, 80); border-radius: 10px;"));
    auto *row = new QHBoxLayout(m_actions);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(20);
    m_save = new InkWellIcon(MaterialIcons::fileDownload, [url] {
        // The saved file's name is the name taken from the address with ".jpg" appended.
        SavePhotoUtils::savePhoto(url, KavriUtils::extractFileName(url) + QStringLiteral(".jpg"));
    }, 20, false, 0, Qt::transparent, kIconColor, m_actions);
    m_copy = new InkWellIcon(MaterialIcons::contentCopy, [url] { SavePhotoUtils::copyImageToClipboard(url); }, 20,
                             false, 0, Qt::transparent, kIconColor, m_actions);
    row->addWidget(m_save);
    row->addWidget(m_copy);
    return image;
}

void PreviewFileDialog::_showImageMenu(const QString &url, const QPoint &globalPos)
{
    // The menu deletes itself when it closes, so each right-click builds a new one.
    auto *menu = new CustomContextMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(new CustomContextMenuItem([] { return iconOnly(MaterialIcons::fileDownload); }, [url] {
        SavePhotoUtils::savePhoto(url, KavriUtils::extractFileName(url) + QStringLiteral(".jpg"));
    }, menu));
    menu->addAction(new CustomContextMenuItem([] { return iconOnly(MaterialIcons::contentCopy); },
                                              [url] { SavePhotoUtils::copyImageToClipboard(url); }, menu));
    menu->popup(globalPos);
}

void PreviewFileDialog::close()
{
    // If no callback is set, nothing happens: the widget does not hide or delete itself here.
    if (m_onClose)
        m_onClose();
}

void PreviewFileDialog::_place()
{
    const QRect inner = rect().adjusted(0, kBoxPadding, 0, -kBoxPadding);
    // For an image in a 700×560 box, the inner area spans y 30–529, and the preview area spans x
    // 90–609 and y 60–499.
    QRect area = inner.adjusted(m_sideMargin, m_verticalMargin, -m_sideMargin, -m_verticalMargin);
    m_close->move(30, kBoxPadding);
    // A document's first line starts below the close button; an image stands clear of it at its side.
    if (!m_isImage)
        area.setTop(std::max(area.top(), m_close->geometry().bottom() + 1));
    m_preview->setGeometry(area);
    if (m_actions) {
        m_actions->adjustSize();
        // The row's right edge is 30 pixels inside the box, and its bottom lines up with the inner
        // area's bottom.
        m_actions->move(width() - 30 - m_actions->width(), inner.bottom() - m_actions->height());
        m_actions->raise();
    }
    // Raised last, so the close button stays above both the preview and the action row.
    m_close->raise();
}

void PreviewFileDialog::resizeEvent(QResizeEvent *) { _place(); }

void PreviewFileDialog::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Qt::black);
}

void PreviewFileDialog::mouseReleaseEvent(QMouseEvent *event)
{
    // A tap in the box that no inner control took closes the dialog.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        close();
}

/*
 * Shows a preview of the file named by the route's "filePath" argument. `bodyFor` classifies the
 * path and the constructor builds the matching viewer or a centred note. Everything is laid out in
 * a frame anchored at the left whose width comes from `NewPcChatView::halfWidthOf`, with a
 * 48-pixel title bar holding a back arrow. Only that frame is painted. A left-button release that
 * reaches the page inside the frame below the title bar navigates back, as the arrow does.
 */
#include "chat/view/chat_upload_file_preview_page.h"

#include "base/navigator.h"
#include "chat/view/new_pc_chat_view.h"
#include "config/kavri_utils.h"
#include "ui/material_icons.h"
#include "ui/shell/ex_theme.h"
#include "ui/viewers/ai_html_viewer.h"
#include "ui/viewers/ai_pdf_viewer.h"
#include "ui/viewers/ai_txt_viewer.h"
#include "ui/widgets/ink_well_icon.h"
#include "ui/widgets/zoomable_image_view.h"

#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

namespace {
constexpr int kTitleBar = 48;
constexpr int kBackSize = 18;
constexpr int kBodyGap = 10;
constexpr int kViewerSide = 15;

// The scheme is compared in lower case, so "HTTPS:" counts; a path with no scheme is not a web
// address.
bool isWebAddress(const QString &path)
{
    const QString scheme = QUrl(path).scheme().toLower();
    return scheme == u"http" || scheme == u"https";
}

// The note ignores the mouse, so a click on it reaches the page and goes back.
QLabel *note(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: white; font-size: 16px; background: transparent;"));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}
} // namespace

ChatUploadFilePreviewPage::Body ChatUploadFilePreviewPage::bodyFor(const QString &filePath)
{
    const bool web = isWebAddress(filePath);
    const bool openable = web || QFileInfo(filePath).isFile();
    Body body = Body::unsupported;
    // Kinds are tested in order by substring anywhere in the path: "notes.html.txt" is html,
    // because html is tested before txt. An image is a network image only when the path starts
    // with "https", case-sensitively.
    if (KavriUtils::isImageUrl(filePath))
        body = filePath.startsWith(u"https") ? Body::networkImage : Body::localImage;
    else if (filePath.contains(u".pdf", Qt::CaseInsensitive))
        body = Body::pdf;
    else if (filePath.contains(u".html", Qt::CaseInsensitive))
        body = Body::html;
    else if (filePath.contains(u".txt", Qt::CaseInsensitive))
        body = Body::txt;
    // An unsupported kind is returned before any existence check, so a missing file of an unknown
    // kind still reads as unsupported.
    if (body == Body::unsupported)
        return body;
    if (body == Body::localImage)
        return !web && openable ? body : Body::unavailable;
    // Web addresses count as openable without any check, and local files count only when they are
    // existing regular files.
    return openable ? body : Body::unavailable;
}

ChatUploadFilePreviewPage::ChatUploadFilePreviewPage(const QVariantMap &arguments, QWidget *parent)
    : QWidget(parent), m_filePath(arguments.value(QStringLiteral("filePath")).toString()),
      m_back(new InkWellIcon(MaterialIcons::arrowBack, [] { nav().back(); }, kBackSize, true, 8, Qt::transparent,
                             Qt::white, this)),
      m_title(new QLabel(QStringLiteral("文件预览"), this))
{
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(QStringLiteral("color: white; font-size: 16px; background: transparent;"));
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Document viewers also get a 15-pixel side margin; images and notes fill the frame's full
    // width.
    switch (bodyFor(m_filePath)) {
    case Body::networkImage:
        m_body = new ZoomableImageView(m_filePath, ImageOrigin::server, this);
        break;
    case Body::localImage:
        m_body = new ZoomableImageView(m_filePath, ImageOrigin::pickedFile, this);
        break;
    case Body::pdf:
        m_body = new AiPdfViewer(m_filePath, 0, this);
        m_sideMargin = kViewerSide;
        break;
    case Body::html:
        m_body = new AiHtmlViewer(m_filePath, this);
        m_sideMargin = kViewerSide;
        break;
    case Body::txt:
        m_body = new AiTxtViewer(m_filePath, {}, this);
        m_sideMargin = kViewerSide;
        break;
    case Body::unsupported:
        m_body = note(KavriUtils::unsupportedPreviewText(m_filePath), this);
        break;
    case Body::unavailable:
        m_body = note(QStringLiteral("文件不存在或无法打开"), this);
        break;
    }
}

QRect ChatUploadFilePreviewPage::_frame() const { return {0, 0, NewPcChatView::halfWidthOf(this), height()}; }

void ChatUploadFilePreviewPage::resizeEvent(QResizeEvent *)
{
    const QRect frame = _frame();
    // Sized before moving so the arrow is centred vertically in the 48-pixel bar.
    m_back->adjustSize();
    m_back->move(frame.left() + 8, (kTitleBar - m_back->height()) / 2);
    m_title->setGeometry(frame.left(), 0, frame.width(), kTitleBar);
    // Keeps the arrow above the title label, which spans the whole bar.
    m_back->raise();
    // The body starts 58 pixels down, which is the bar plus a 10-pixel gap, and ends 10 pixels
    // above the bottom.
    m_body->setGeometry(frame.adjusted(m_sideMargin, kTitleBar + kBodyGap, -m_sideMargin, -kBodyGap));
}

void ChatUploadFilePreviewPage::paintEvent(QPaintEvent *)
{
    // Only the frame is filled; the rest of the page is not painted.
    QPainter(this).fillRect(_frame(), ExTheme::pcHomeLeftMenuColor());
}

void ChatUploadFilePreviewPage::mouseReleaseEvent(QMouseEvent *event)
{
    const QRect frame = _frame();
    // The back region spans the frame's full width under the title bar, including the body's side
    // margins and gaps.
    const QRect body = frame.adjusted(0, kTitleBar, 0, 0);
    if (event->button() == Qt::LeftButton && body.contains(event->position().toPoint()))
        nav().back();
}

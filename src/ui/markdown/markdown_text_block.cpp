#include "ui/markdown/markdown_text_block.h"

#include "ui/image_cache.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QWheelEvent>
#include <QtMath>

#include <algorithm>

namespace {
// An image inside a line is drawn at most this large.
constexpr QSizeF kMaxInlineImage(320, 240);
// The character property that marks an image's placeholder with the image's number.
constexpr int kImageId = QTextFormat::UserProperty + 1;
} // namespace

MarkdownTextBlock::MarkdownTextBlock(QWidget *parent) : QTextBrowser(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; border: none; }"));
    document()->setDocumentMargin(0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) { activate(url.toString()); });
}

QString MarkdownTextBlock::addAction(std::function<void()> action)
{
    m_actions.push_back(std::move(action));
    return QString::number(m_actions.size() - 1);
}

bool MarkdownTextBlock::activate(const QString &href) const
{
    bool ok = false;
    const int index = href.toInt(&ok);
    if (!ok || index < 0 || size_t(index) >= m_actions.size() || !m_actions[size_t(index)])
        return false;
    m_actions[size_t(index)]();
    return true;
}

void MarkdownTextBlock::contentChanged()
{
    m_heights.fill({-1, 0});
    updateGeometry();
}

void MarkdownTextBlock::insertImage(QTextCursor &cursor, const QString &url, const QString &placeholder,
                                    const QTextCharFormat &format)
{
    QTextCharFormat marked = format;
    const int id = m_images++;
    marked.setProperty(kImageId, id);
    cursor.insertText(placeholder, marked);
    if (ImageCache::isNetworkAddress(url))
        ImageCache::instance().load(url, this, [this, id](const QPixmap &pixmap) { _imageLoaded(id, pixmap); });
}

void MarkdownTextBlock::_imageLoaded(int id, const QPixmap &pixmap)
{
    if (pixmap.isNull())
        return; // the description stays
    // Found by its mark, not by position: an image loaded before may have moved it.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().property(kImageId) != QVariant(id))
                continue;
            const QString name = QStringLiteral("image:%1").arg(id);
            document()->addResource(QTextDocument::ImageResource, QUrl(name), pixmap.toImage());
            QTextImageFormat image;
            image.merge(fragment.charFormat());
            image.setObjectType(QTextFormat::ImageObject);
            image.setName(name);
            const QSizeF natural = pixmap.deviceIndependentSize();
            const qreal scale = std::min({1.0, kMaxInlineImage.width() / natural.width(),
                                          kMaxInlineImage.height() / natural.height()});
            image.setWidth(natural.width() * scale);
            image.setHeight(natural.height() * scale);
            QTextCursor at(document());
            at.setPosition(fragment.position());
            at.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            at.insertText(QString(QChar::ObjectReplacementCharacter), image);
            contentChanged();
            return;
        }
    }
}

QVariant MarkdownTextBlock::loadResource(int, const QUrl &) { return {}; }

int MarkdownTextBlock::heightForWidth(int width) const
{
    // Layouts ask at more than one width (the column, its minimum); each answer is kept.
    for (const auto &[w, h] : m_heights)
        if (w == width)
            return h;
    QTextDocument *doc = document();
    const qreal shown = doc->textWidth();
    if (shown != width)
        doc->setTextWidth(width);
    const int height = qCeil(doc->size().height());
    // Laid out at the width it is drawn at, it goes back to that width; a block not drawn
    // yet stays at the asked one, which it is about to take.
    if (shown != width && shown > 0 && int(shown) == viewport()->width())
        doc->setTextWidth(shown);
    m_heights[1] = m_heights[0];
    m_heights[0] = {width, height};
    return height;
}

QSize MarkdownTextBlock::sizeHint() const
{
    // At whatever width the document was last laid out (unbounded at first): asking must
    // not lay it out again. Its widest line stands for the natural width.
    QTextDocument *doc = document();
    return QSize(qCeil(doc->idealWidth()), qCeil(doc->size().height()));
}

QSize MarkdownTextBlock::minimumSizeHint() const { return QSize(16, 0); }

void MarkdownTextBlock::resizeEvent(QResizeEvent *event)
{
    // The height follows the text; only a new width lays the document out again (the
    // scroll range follows the document's size by itself).
    if (event->oldSize().width() != event->size().width() || document()->textWidth() != viewport()->width())
        QTextBrowser::resizeEvent(event);
    verticalScrollBar()->setValue(0);
}

void MarkdownTextBlock::wheelEvent(QWheelEvent *event)
{
    // The list around scrolls; this block never does.
    event->ignore();
}

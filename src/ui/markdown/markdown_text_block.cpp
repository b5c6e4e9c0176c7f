#include "ui/markdown/markdown_text_block.h"

#include <QScrollBar>
#include <QTextDocument>
#include <QWheelEvent>
#include <QtMath>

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
    m_cachedWidth = -1;
    m_naturalWidth = -1;
    updateGeometry();
}

int MarkdownTextBlock::heightForWidth(int width) const
{
    if (width != m_cachedWidth) {
        QTextDocument *doc = document();
        const qreal previous = doc->textWidth();
        doc->setTextWidth(width);
        const int height = qCeil(doc->size().height());
        if (previous != width)
            doc->setTextWidth(previous);
        m_cachedWidth = width;
        m_cachedHeight = height;
    }
    return m_cachedHeight;
}

QSize MarkdownTextBlock::sizeHint() const
{
    if (m_naturalWidth < 0) {
        QTextDocument *doc = document();
        const qreal previous = doc->textWidth();
        doc->setTextWidth(-1);
        m_naturalWidth = qCeil(doc->idealWidth());
        doc->setTextWidth(previous);
    }
    const int w = width() > 0 ? width() : m_naturalWidth;
    return QSize(m_naturalWidth, heightForWidth(w));
}

QSize MarkdownTextBlock::minimumSizeHint() const { return QSize(16, 0); }

void MarkdownTextBlock::resizeEvent(QResizeEvent *event)
{
    QTextBrowser::resizeEvent(event);
    verticalScrollBar()->setValue(0);
}

void MarkdownTextBlock::wheelEvent(QWheelEvent *event)
{
    // The list around scrolls; this block never does.
    event->ignore();
}

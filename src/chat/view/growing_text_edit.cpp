#include "chat/view/growing_text_edit.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QtMath>

GrowingTextEdit::GrowingTextEdit(int pixelSize, int maxHeight, QWidget *parent)
    : QPlainTextEdit(parent), m_maxHeight(maxHeight)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
    // Files come in through the add-file button only, never by dropping them.
    setAcceptDrops(false);
    QFont f = font();
    f.setPixelSize(pixelSize);
    setFont(f);
    document()->setDocumentMargin(2);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; color: white; border: none; }"
                                 "QScrollBar:vertical { width: %1px; background: transparent; }"
                                 "QScrollBar::handle:vertical { background: #555; border-radius: 3px; }"
                                 "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }")
                      .arg(kBarWidth));
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int most) { _showBar(most > 0); });
    _showBar(false);
    // Lines are counted once laid out, which may come after the change.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &GrowingTextEdit::_fitHeight);
    connect(this, &QPlainTextEdit::textChanged, this, &GrowingTextEdit::_fitHeight);
    _fitHeight();
}

void GrowingTextEdit::_showBar(bool scrolls)
{
    if (scrolls == m_barShown)
        return;
    m_barShown = scrolls;
    verticalScrollBar()->setStyleSheet(scrolls ? QString() : QStringLiteral("QScrollBar::handle:vertical { background: transparent; }"));
}

void GrowingTextEdit::setMaxLines(int lines)
{
    m_maxHeight = fontMetrics().lineSpacing() * lines + int(document()->documentMargin());
    _fitHeight();
}

void GrowingTextEdit::setTextKeepingCaret(const QString &text)
{
    if (toPlainText() == text)
        return;
    const int position = textCursor().position();
    setPlainText(text);
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::min(position, int(text.size())));
    setTextCursor(cursor);
}

void GrowingTextEdit::keyPressEvent(QKeyEvent *event)
{
    if (m_onEnter && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        if (event->modifiers() & Qt::ShiftModifier)
            insertPlainText(QStringLiteral("\n")); // a new line, as Enter does without `onEnter`
        else
            m_onEnter();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void GrowingTextEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    selectAll();
    event->accept();
}

void GrowingTextEdit::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    _fitHeight();
}

void GrowingTextEdit::_fitHeight()
{
    // The lines as laid out (a line of Chinese text in a Latin font is taller than the
    // font's own line), up to the greatest height; a block not laid out yet counts one line.
    const int margin = int(document()->documentMargin());
    qreal lines = 0;
    qreal line = fontMetrics().lineSpacing();
    for (QTextBlock block = document()->begin(); block.isValid() && lines < m_maxHeight; block = block.next()) {
        const QTextLayout *layout = block.layout();
        if (!layout || layout->lineCount() == 0) {
            lines += fontMetrics().lineSpacing();
            continue;
        }
        for (int i = 0; i < layout->lineCount() && lines < m_maxHeight; ++i) {
            lines += layout->lineAt(i).height();
            line = std::max(line, layout->lineAt(i).height());
        }
    }
    const int content = qCeil(lines) + 2 * margin + 4;
    // Scrolling, it shows whole lines: the field is as high as the lines that fit (the text
    // scrolls by lines, the first one below the top margin).
    const int scrolling = std::max(1, int((m_maxHeight - margin) / line)) * qCeil(line) + margin;
    const int least = fontMetrics().lineSpacing() + 8;
    const int height = std::clamp(content, least, std::max(least, scrolling));
    if (height != this->height())
        setFixedHeight(height);
}

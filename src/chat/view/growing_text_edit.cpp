#include "chat/view/growing_text_edit.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QTextBlock>

GrowingTextEdit::GrowingTextEdit(int pixelSize, int maxHeight, QWidget *parent)
    : QPlainTextEdit(parent), m_maxHeight(maxHeight)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTabChangesFocus(true);
    // Files come in through the add-file button only, never by dropping them.
    setAcceptDrops(false);
    QFont f = font();
    f.setPixelSize(pixelSize);
    setFont(f);
    document()->setDocumentMargin(2);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; color: white; border: none; }"
                                 "QScrollBar:vertical { width: 6px; background: transparent; }"
                                 "QScrollBar::handle:vertical { background: #555; border-radius: 3px; }"
                                 "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"));
    connect(this, &QPlainTextEdit::textChanged, this, &GrowingTextEdit::_fitHeight);
    _fitHeight();
}

void GrowingTextEdit::setMaxLines(int lines)
{
    m_maxHeight = fontMetrics().lineSpacing() * lines + int(document()->documentMargin() * 2) + 4;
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
    // Plain-text layouts count lines per block; wrapped lines count too.
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    const int content = lines * fontMetrics().lineSpacing() + int(document()->documentMargin() * 2) + 4;
    const int height = std::clamp(content, fontMetrics().lineSpacing() + 8, m_maxHeight);
    if (height != this->height())
        setFixedHeight(height);
}

/*
 * Keeps the whole text apart from the shown line and cuts that line again on every text change and
 * resize, so it fits the current contents width.
 */
#include "ui/widgets/elided_label.h"

#include "ui/plain_tool_tip.h"
#include "ui/widgets/elided_lines.h"

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setFullText(text);
}

void ElidedLabel::setFullText(const QString &text)
{
    m_full = text;
    setPlainToolTip(this, text);
    setAccessibleName(text); // whole, however it is cut
    _elide();
}

QSize ElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    _elide();
}

void ElidedLabel::_elide()
{
    QString oneLine = m_full;
    // Newlines become spaces so several lines show as one before elidedLine caps and elides it.
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    setText(elidedLine(oneLine, fontMetrics(), qMax(0, contentsRect().width())));
}

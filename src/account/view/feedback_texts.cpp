/*
 * Builds the caption label and the divider line that the feedback pages share; each call returns a
 * new widget owned by the given parent, or by no one when the parent is null.
 */
#include "account/view/feedback_texts.h"

#include <QFrame>
#include <QLabel>

QLabel *FeedbackTexts::caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Plain text, so a caption containing "<" or "&" is shown exactly as written.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: #f4f4f4; font-size: 15px; background: transparent;"));
    return label;
}

QWidget *FeedbackTexts::divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 20);"));
    return line;
}

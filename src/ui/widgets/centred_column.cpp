#include "ui/widgets/centred_column.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

CentredColumn::CentredColumn(int width, QWidget *parent) : QScrollArea(parent)
{
    auto *content = new QWidget;
    content->setMaximumWidth(width);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    auto *holder = new QWidget;
    auto *centre = new QHBoxLayout(holder);
    centre->setContentsMargins(0, 0, 0, 0);
    // The column takes the space up to its width; what is left goes to both sides.
    centre->addStretch(0);
    centre->addWidget(content, 1);
    centre->addStretch(0);

    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    setWidget(holder);
}

/*
 * A placeholder panel that shows its title centred in 24 px text in the secondary colour;
 * plain-text format keeps the title from being read as rich text.
 */
#include "home/view/pending_panels.h"

#include "ui/shell/ex_theme.h"

#include <QLabel>
#include <QVBoxLayout>

PendingPanel::PendingPanel(const QString &title, QWidget *parent) : QWidget(parent)
{
    auto *label = new QLabel(title, this);
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setPixelSize(24);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(ExTheme::secondTextColor().name()));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label, 0, Qt::AlignCenter);
}

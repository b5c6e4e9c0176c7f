/*
 * Shows a 50 px grey description icon, centred above a grey, word-wrapped, plain-text line of 18
 * px. Stretches above and below keep both in the vertical middle, and text() returns the label's
 * current text.
 */
#include "knowledge/view/dataset_empty_view.h"

#include "knowledge/view/knowledge_icons.h"
#include "ui/material_icons.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
const QColor kGrey(0xBA, 0xBA, 0xBA);
} // namespace

DataSetEmptyView::DataSetEmptyView(const QString &text, QWidget *parent) : QWidget(parent), m_text(new QLabel(text))
{
    auto *icon = new QLabel;
    icon->setPixmap(MaterialIcons::pixmap(KnowledgeIcons::description, 50, kGrey, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    QFont f = m_text->font();
    f.setPixelSize(18);
    m_text->setFont(f);
    m_text->setStyleSheet(QStringLiteral("color: #bababa;"));
    auto *column = new QVBoxLayout(this);
    column->addStretch();
    column->addWidget(icon);
    column->addSpacing(20);
    column->addWidget(m_text);
    column->addStretch();
}

QString DataSetEmptyView::text() const { return m_text->text(); }

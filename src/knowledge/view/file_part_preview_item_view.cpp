#include "knowledge/view/file_part_preview_item_view.h"

#include "ui/widgets/elided_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
QLabel *selectable(const QString &text, const QString &style)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setStyleSheet(style);
    return label;
}
} // namespace

FilePartPreviewItemView::FilePartPreviewItemView(const FilePartPreviewData &data, QWidget *parent)
    : QWidget(parent),
      m_content(selectable(data.content, QStringLiteral("color: #aaaaaa; font-size: 14px; background: transparent;")))
{
    const QString headStyle = QStringLiteral("color: white; font-size: 14px; font-weight: bold; background: transparent;");
    auto *file = new ElidedLabel(QStringLiteral("文档：") + data.file_name);
    file->setStyleSheet(headStyle);
    auto *length = selectable(QStringLiteral("字符数：") + QString::number(data.length) + QStringLiteral("个字符"),
                              headStyle);
    auto *head = new QHBoxLayout;
    head->setSpacing(20);
    head->addWidget(file, 1);
    head->addWidget(length);
    m_content->setWordWrap(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(15, 12, 15, 12);
    column->setSpacing(8);
    column->addLayout(head);
    column->addWidget(m_content);
}

void FilePartPreviewItemView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 10, 10);
    p.fillPath(box, QColor(0x29, 0x29, 0x29));
}

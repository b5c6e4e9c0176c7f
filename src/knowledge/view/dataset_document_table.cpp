#include "knowledge/view/dataset_document_table.h"

#include "knowledge/view/knowledge_icons.h"
#include "ui/material_icons.h"
#include "ui/plain_tool_tip.h"
#include "ui/widgets/clear_layout.h"
#include "ui/widgets/raised_card.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <iterator>

namespace {
struct Column {
    const char *title;
    int width; // 0: the rest
};
constexpr Column kColumns[] = {{"序号", 150}, {"文件名称", 0}, {"字符数", 150}, {"段落数", 150},
                               {"上传时间", 200}, {"状态", 150}, {"操作", 160}};
constexpr int kColumnCount = int(std::size(kColumns));
constexpr int kOperations = kColumnCount - 1;

QLabel *cell(const QString &text, int pixelSize, bool bold)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent; font-size: %1px;%2")
                             .arg(pixelSize)
                             .arg(bold ? QStringLiteral(" font-weight: bold;") : QString()));
    label->setMinimumHeight(48);
    return label;
}

QPushButton *operation(char16_t icon, const QString &text)
{
    auto *b = new QPushButton(text);
    b->setIcon(QIcon(MaterialIcons::pixmap(icon, 18, Qt::white, 2.0)));
    b->setFixedSize(80, 40);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus); // no focus mark is drawn: keys must not press it
    b->setStyleSheet(QStringLiteral("QPushButton { color: white; background: transparent; border: none; font-size: "
                                    "14px; } QPushButton:hover { color: #6aa0ff; }"));
    return b;
}

QFrame *rule()
{
    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: #3a3a3a;"));
    return line;
}
} // namespace

DatasetDocumentTable::DatasetDocumentTable(std::function<void(const Document &)> onView,
                                           std::function<void(const Document &)> onDelete, QWidget *parent)
    : QWidget(parent), m_onView(std::move(onView)), m_onDelete(std::move(onDelete)), m_rows(new QWidget),
      m_grid(new QGridLayout(m_rows)), m_empty(new QWidget), m_scroll(nullptr)
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(0);
    m_grid->setVerticalSpacing(0);
    for (int c = 0; c < kColumnCount; ++c) {
        if (kColumns[c].width > 0)
            m_grid->setColumnMinimumWidth(c, kColumns[c].width);
        m_grid->setColumnStretch(c, kColumns[c].width > 0 ? 0 : 1);
    }
    auto *holder = new QWidget;
    auto *holderColumn = new QVBoxLayout(holder);
    holderColumn->setContentsMargins(0, 0, 0, 0);
    holderColumn->addWidget(m_rows);
    holderColumn->addStretch();
    m_scroll = transparentScroll(holder);

    auto *icon = new QLabel;
    icon->setPixmap(MaterialIcons::pixmap(KnowledgeIcons::article, 20, QColor(0xBA, 0xBA, 0xBA), devicePixelRatioF()));
    auto *note = new QLabel(QStringLiteral("暂无记录"));
    note->setStyleSheet(QStringLiteral("color: #bababa; font-size: 16px;"));
    auto *emptyRow = new QHBoxLayout(m_empty);
    emptyRow->addStretch();
    emptyRow->addWidget(icon);
    emptyRow->addWidget(note);
    emptyRow->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_empty, 1);
    setDocuments({});
}

void DatasetDocumentTable::setDocuments(const std::vector<Document> &documents)
{
    m_documents = documents;
    clearLayout(m_grid);
    const bool empty = m_documents.empty();
    m_scroll->setVisible(!empty);
    m_empty->setVisible(empty);
    if (empty)
        return;
    for (int c = 0; c < kColumnCount; ++c)
        m_grid->addWidget(cell(QString::fromUtf8(kColumns[c].title), 18, true), 0, c);
    m_grid->addWidget(rule(), 1, 0, 1, kColumnCount);
    int gridRow = 2;
    for (size_t i = 0; i < m_documents.size(); ++i) {
        const Document &d = m_documents[i];
        const QStringList texts{QString::number(i + 1), d.name, QString::number(d.content_length),
                                QString::number(d.segment_count), d.created_at, Document::statusText(d.status)};
        for (int c = 0; c < texts.size(); ++c) {
            QLabel *label = cell(texts[c], 16, false);
            if (c == 1)
                label->setToolTip(plainToolTip(d.name));
            m_grid->addWidget(label, gridRow, c);
        }
        auto *ops = new QWidget;
        auto *opsRow = new QHBoxLayout(ops);
        opsRow->setContentsMargins(0, 0, 0, 0);
        opsRow->setSpacing(0);
        QPushButton *view = operation(KnowledgeIcons::search, QStringLiteral("查看"));
        QPushButton *remove = operation(KnowledgeIcons::deleteIcon, QStringLiteral("删除"));
        view->setObjectName(QStringLiteral("view"));
        remove->setObjectName(QStringLiteral("delete"));
        connect(view, &QPushButton::clicked, this, [this, d] {
            if (m_onView)
                m_onView(d);
        });
        connect(remove, &QPushButton::clicked, this, [this, d] {
            if (m_onDelete)
                m_onDelete(d);
        });
        opsRow->addWidget(view);
        opsRow->addWidget(remove);
        m_grid->addWidget(ops, gridRow, kOperations, Qt::AlignCenter);
        m_grid->addWidget(rule(), gridRow + 1, 0, 1, kColumnCount);
        gridRow += 2;
    }
}

QString DatasetDocumentTable::cellText(int row, int column) const
{
    QLayoutItem *item = m_grid->itemAtPosition(2 + 2 * row, column);
    auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
    return label ? label->text() : QString();
}

QPushButton *DatasetDocumentTable::viewButton(int row) const
{
    QLayoutItem *item = m_grid->itemAtPosition(2 + 2 * row, kOperations);
    return item && item->widget() ? item->widget()->findChild<QPushButton *>(QStringLiteral("view")) : nullptr;
}

QPushButton *DatasetDocumentTable::deleteButton(int row) const
{
    QLayoutItem *item = m_grid->itemAtPosition(2 + 2 * row, kOperations);
    return item && item->widget() ? item->widget()->findChild<QPushButton *>(QStringLiteral("delete")) : nullptr;
}

bool DatasetDocumentTable::showsEmptyNote() const { return !m_empty->isHidden(); }

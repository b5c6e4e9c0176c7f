/*
 * Lays out the documents of one page as a hand-placed grid rather than a Qt layout. Each row is an
 * array of cell widgets parented to m_rows, with a 1 px rule under each row, the header row first.
 * setDocuments throws away the previous cells and builds new ones. _placeRows then sets every
 * geometry from document_columns::widthsAt, again whenever m_rows is resized. When the list is
 * empty, the scroll area is swapped for the "暂无记录" note. The getters read back row texts and
 * buttons by document index, skipping the header.
 */
#include "knowledge/view/dataset_document_table.h"

#include "knowledge/view/knowledge_icons.h"
#include "ui/material_icons.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/focus_ring.h"
#include "ui/widgets/raised_card.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Height of each row; with its 1 px rule, a row takes 49 px.
constexpr int kRowHeight = 48;

// Plain text, so a document name containing markup is shown as written; cells are centred.
QLabel *cell(QLabel *label, int pixelSize, bool bold)
{
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    // The font is the widget's own, so that a cut name is measured in it.
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return label;
}

QLabel *cell(const QString &text, int pixelSize, bool bold) { return cell(new QLabel(text), pixelSize, bold); }

// The action buttons are 80×40, transparent, and turn blue when hovered.
QPushButton *operation(char16_t icon, const QString &text)
{
    auto *b = new QPushButton(text);
    b->setIcon(QIcon(MaterialIcons::pixmap(icon, 18, Qt::white, 2.0)));
    b->setFixedSize(80, 40);
    b->setCursor(Qt::PointingHandCursor);
    FocusRing::makeTabStop(b);
    b->setStyleSheet(QStringLiteral("QPushButton { color: white; background: transparent; border: none; font-size: "
                                    "14px; } QPushButton:hover { color: #6aa0ff; }"));
    return b;
}

QFrame *rule(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: #3a3a3a;"));
    return line;
}
} // namespace

DatasetDocumentTable::DatasetDocumentTable(std::function<void(const Document &)> onView,
                                           std::function<void(const Document &)> onDelete, QWidget *parent)
    : QWidget(parent), m_onView(std::move(onView)), m_onDelete(std::move(onDelete)), m_rows(new QWidget),
      m_empty(new QWidget), m_scroll(nullptr)
{
    // m_rows has no layout, so its resize events are watched here to place the cells again.
    m_rows->installEventFilter(this);
    auto *holder = new QWidget;
    // The stretch below m_rows keeps short tables at the top of the scroll area.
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
    // m_scroll must exist before this call. It starts the table in its empty state: the note
    // shown, the scroll area hidden.
    setDocuments({});
}

void DatasetDocumentTable::setDocuments(const std::vector<Document> &documents)
{
    m_documents = documents;
    // Later: a row's own button may have led here.
    const auto drop = [](QWidget *w) {
        // Hiding right away takes the old cells off screen before the deferred deletion runs.
        w->hide();
        w->deleteLater();
    };
    for (const Row &row : m_cells)
        std::for_each(row.begin(), row.end(), drop);
    std::for_each(m_rules.begin(), m_rules.end(), drop);
    m_cells.clear();
    m_rules.clear();
    const bool empty = m_documents.empty();
    m_scroll->setVisible(!empty);
    m_empty->setVisible(empty);
    if (empty)
        return;
    Row header{};
    // The header row uses all the titles, including "操作", in bold 18 px.
    for (int c = 0; c < document_columns::count; ++c)
        header[c] = cell(QString::fromUtf8(document_columns::title(c)), 18, true);
    m_cells.push_back(header);
    for (size_t i = 0; i < m_documents.size(); ++i) {
        const Document &d = m_documents[i];
        // The six text cells are 序号 (1-based), the name, the character count, the segment count,
        // the upload time and the status text. The last column holds the buttons instead.
        const QStringList texts{QString::number(i + 1), d.name, QString::number(d.content_length),
                                QString::number(d.segment_count), d.created_at, Document::statusText(d.status)};
        Row row{};
        for (int c = 0; c < texts.size(); ++c)
            row[c] = c == document_columns::name ? cell(new ElidedLabel(texts[c]), 16, false) : cell(texts[c], 16, false);
        auto *ops = new QWidget;
        auto *opsRow = new QHBoxLayout(ops);
        opsRow->setContentsMargins(0, 0, 0, 0);
        opsRow->setSpacing(0);
        QPushButton *view = operation(KnowledgeIcons::search, QStringLiteral("查看"));
        QPushButton *remove = operation(KnowledgeIcons::deleteIcon, QStringLiteral("删除"));
        // These object names are what viewButton and deleteButton look up with findChild.
        view->setObjectName(QStringLiteral("view"));
        remove->setObjectName(QStringLiteral("delete"));
        // Each button captures its own copy of the document, so it still has the document while
        // the rows are rebuilt.
        connect(view, &QPushButton::clicked, this, [this, d] {
            if (m_onView)
                m_onView(d);
        });
        connect(remove, &QPushButton::clicked, this, [this, d] {
            if (m_onDelete)
                m_onDelete(d);
        });
        opsRow->addStretch();
        opsRow->addWidget(view);
        opsRow->addWidget(remove);
        opsRow->addStretch();
        row[document_columns::operations] = ops;
        m_cells.push_back(row);
    }
    for (const Row &row : m_cells) {
        for (QWidget *w : row) {
            // Cells are parented to m_rows here, and one rule is added per row, header included.
            w->setParent(m_rows);
            w->show();
        }
        m_rules.push_back(rule(m_rows));
        m_rules.back()->show();
    }
    // The minimum height fits every row. For example, 3 documents make 4 rows, so 4 × 49 = 196 px;
    // the minimum width is the sum of the columns' least widths, 760 px.
    m_rows->setMinimumSize(document_columns::minimumWidth(), int(m_cells.size()) * (kRowHeight + 1));
    _placeRows();
}

bool DatasetDocumentTable::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_rows && event->type() == QEvent::Resize)
        _placeRows();
    return QWidget::eventFilter(watched, event);
}

void DatasetDocumentTable::_placeRows()
{
    // The name column takes what the other columns leave. For example, at a width of 1200 px the
    // other columns use 960 px, so the name gets 240 px.
    const std::array<int, document_columns::count> widths = document_columns::widthsAt(m_rows->width());
    int top = 0;
    for (size_t r = 0; r < m_cells.size(); ++r) {
        int left = 0;
        for (int c = 0; c < document_columns::count; ++c) {
            m_cells[r][c]->setGeometry(left, top, widths[c], kRowHeight);
            left += widths[c];
        }
        top += kRowHeight;
        // The rule sits directly under its row, spanning the full width, and the next row starts 1
        // px lower.
        m_rules[r]->setGeometry(0, top, m_rows->width(), 1);
        top += 1;
    }
}

QString DatasetDocumentTable::cellText(int row, int column) const
{
    // Rows are document indices, shifted by one past the header. The operations column and
    // out-of-range indices give an empty string.
    if (row < 0 || size_t(row) + 1 >= m_cells.size() || column < 0 || column >= document_columns::operations)
        return {};
    QWidget *w = m_cells[row + 1][column];
    // For the name cell this returns fullText(), not the text that is shown.
    if (auto *elided = qobject_cast<ElidedLabel *>(w))
        return elided->fullText();
    auto *label = qobject_cast<QLabel *>(w);
    return label ? label->text() : QString();
}

QPushButton *DatasetDocumentTable::viewButton(int row) const
{
    if (row < 0 || size_t(row) + 1 >= m_cells.size())
        return nullptr;
    return m_cells[row + 1][document_columns::operations]->findChild<QPushButton *>(QStringLiteral("view"));
}

QPushButton *DatasetDocumentTable::deleteButton(int row) const
{
    if (row < 0 || size_t(row) + 1 >= m_cells.size())
        return nullptr;
    return m_cells[row + 1][document_columns::operations]->findChild<QPushButton *>(QStringLiteral("delete"));
}

// isHidden reads only this widget's own flag, so the answer stays right even while the page keeps
// the whole table hidden.
bool DatasetDocumentTable::showsEmptyNote() const { return !m_empty->isHidden(); }

#pragma once

#include "knowledge/view/document_columns.h"
#include "model/knowledge/data_set_detail_model.h"

#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QFrame;
class QPushButton;
class QScrollArea;

// The documents of one page: a header row and a row per document with "查看" and "删除";
// "暂无记录" when there are none. The columns fit the table's width: a name is cut before
// the actions are (document_columns).
class DatasetDocumentTable : public QWidget
{
    Q_OBJECT
public:
    DatasetDocumentTable(std::function<void(const Document &)> onView, std::function<void(const Document &)> onDelete,
                         QWidget *parent = nullptr);

    void setDocuments(const std::vector<Document> &documents);
    int rowCount() const { return int(m_documents.size()); }
    // The text of cell (row, column) of the document rows; column 0 is "序号".
    QString cellText(int row, int column) const;
    QPushButton *viewButton(int row) const;
    QPushButton *deleteButton(int row) const;
    bool showsEmptyNote() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using Row = std::array<QWidget *, document_columns::count>;
    void _placeRows();

    std::function<void(const Document &)> m_onView;
    std::function<void(const Document &)> m_onDelete;
    std::vector<Document> m_documents;
    QWidget *m_rows;
    std::vector<Row> m_cells; // the header first
    std::vector<QFrame *> m_rules;
    QWidget *m_empty;
    QScrollArea *m_scroll;
};

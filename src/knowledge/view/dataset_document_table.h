#pragma once

#include "model/knowledge/data_set_detail_model.h"

#include <QWidget>

#include <functional>
#include <vector>

class QGridLayout;
class QPushButton;
class QScrollArea;

// The documents of one page: a header row and a row per document with "查看" and "删除";
// "暂无记录" when there are none.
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

private:
    std::function<void(const Document &)> m_onView;
    std::function<void(const Document &)> m_onDelete;
    std::vector<Document> m_documents;
    QWidget *m_rows;
    QGridLayout *m_grid;
    QWidget *m_empty;
    QScrollArea *m_scroll;
};

/*
 * Declares the knowledge-base detail page widget. The public getters hand out the child widgets,
 * which the constructor and its two _build helpers create. Those members stay null only until the
 * constructor has run. The page keeps the controller in a QPointer, so code that runs later can
 * find it gone.
 */
#pragma once

#include "model/knowledge/data_set_detail_model.h"

#include <QPointer>
#include <QWidget>

class DatasetDetailController;
class DatasetDocumentTable;
class ElidedLabel;
class InkWellIcon;
class InkWellIconTextBtn;
class PageNumberBar;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;

// The detail page of one knowledge base, route "/data_set_detail": name and description
// (editable), the keyword search and "添加文件", the document table and the page numbers.
class DatasetDetailPageView : public QWidget
{
    Q_OBJECT
public:
    explicit DatasetDetailPageView(QWidget *parent = nullptr);

    DatasetDetailController *controller() const;
    QWidget *body() const { return m_body; }
    ElidedLabel *nameLabel() const { return m_nameLabel; }
    QLabel *descLabel() const { return m_descLabel; }
    QLineEdit *nameBox() const { return m_nameBox; }
    QPlainTextEdit *descBox() const { return m_descBox; }
    QLineEdit *searchBox() const { return m_search; }
    InkWellIcon *clearIcon() const { return m_clear; }
    InkWellIconTextBtn *editButton() const { return m_edit; }
    InkWellIconTextBtn *cancelButton() const { return m_cancel; }
    InkWellIconTextBtn *saveButton() const { return m_save; }
    InkWellIconTextBtn *addFilesButton() const { return m_addFiles; }
    DatasetDocumentTable *table() const { return m_table; }
    PageNumberBar *pageBar() const { return m_pageBar; }

private:
    QWidget *_buildHeader();
    QWidget *_buildSearchRow();
    void _syncEditing();
    void _syncPages();
    void _confirmDelete(const Document &document);

    // A QPointer reads as null once the controller is destroyed; every tap callback checks it
    // before use.
    QPointer<DatasetDetailController> m_controller;
    QWidget *m_body;
    ElidedLabel *m_nameLabel = nullptr;
    QLabel *m_descLabel = nullptr;
    QLineEdit *m_nameBox = nullptr;
    QPlainTextEdit *m_descBox = nullptr;
    QLineEdit *m_search = nullptr;
    InkWellIcon *m_clear = nullptr;
    InkWellIconTextBtn *m_edit = nullptr;
    InkWellIconTextBtn *m_cancel = nullptr;
    InkWellIconTextBtn *m_save = nullptr;
    InkWellIconTextBtn *m_addFiles = nullptr;
    // These two have no default because the constructor's initializer list always creates them.
    DatasetDocumentTable *m_table;
    PageNumberBar *m_pageBar;
};

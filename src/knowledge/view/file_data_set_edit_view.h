#pragma once

#include <QPointer>
#include <QWidget>

class FileDataSetEditController;
class InkWell;
class NewAiBtnView;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

// Step "信息配置" of the wizard: name, description, the upload area and the uploaded
// documents, then "下一步".
class FileDataSetEditView : public QWidget
{
    Q_OBJECT
public:
    explicit FileDataSetEditView(FileDataSetEditController *controller, QWidget *parent = nullptr);

    QLineEdit *nameBox() const { return m_name; }
    QPlainTextEdit *descBox() const { return m_desc; }
    InkWell *uploadArea() const { return m_upload; }
    NewAiBtnView *nextButton() const { return m_next; }
    // The rows of the uploaded documents, in order.
    QList<QWidget *> fileRows() const;

private:
    void _rebuildFiles();

    QPointer<FileDataSetEditController> m_controller;
    QLineEdit *m_name;
    QPlainTextEdit *m_desc;
    InkWell *m_upload;
    QWidget *m_files;
    QVBoxLayout *m_filesColumn;
    NewAiBtnView *m_next;
};

#pragma once

#include <QPointer>
#include <QWidget>

class FileDataSetEditController;
class FileDataSetEditView;
class FileDataSetPreviewPartView;
class QLabel;
class QStackedWidget;

// The knowledge-base wizard page, route "/add_data_set": the step indicator over the title
// bar and the body of the current step.
class AddDataSetView : public QWidget
{
    Q_OBJECT
public:
    explicit AddDataSetView(QWidget *parent = nullptr);

    FileDataSetEditController *controller() const;
    FileDataSetEditView *editStep() const { return m_edit; }
    FileDataSetPreviewPartView *previewStep() const { return m_preview; }
    QStackedWidget *steps() const { return m_steps; }
    QLabel *stepLabel(int step) const { return step == 0 ? m_first : m_second; }

private:
    void _syncStep();

    QPointer<FileDataSetEditController> m_controller;
    QLabel *m_first;
    QLabel *m_second;
    QStackedWidget *m_steps;
    FileDataSetEditView *m_edit;
    FileDataSetPreviewPartView *m_preview;
};

#pragma once

#include <QPointer>
#include <QWidget>

class FileDataSetEditController;
class InkWell;
class NewAiBtnView;
class QCheckBox;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;

// Step "分段预览" of the wizard: the strategy on the left, the previewed segments on the
// right, then "上一步" and "确定".
class FileDataSetPreviewPartView : public QWidget
{
    Q_OBJECT
public:
    FileDataSetPreviewPartView(FileDataSetEditController *controller, std::function<void()> onDone,
                               QWidget *parent = nullptr);

    InkWell *autoOption() const { return m_autoOption; }
    InkWell *customOption() const { return m_customOption; }
    QLineEdit *separatorBox() const { return m_separator; }
    QLineEdit *maxLengthBox() const { return m_maxLength; }
    QCheckBox *removeSpacesBox() const { return m_removeSpaces; }
    NewAiBtnView *previewButton() const { return m_preview; }
    NewAiBtnView *backButton() const { return m_back; }
    NewAiBtnView *finishButton() const { return m_finish; }
    // The segment cards shown, in order; empty while the empty note shows.
    QList<QWidget *> segmentCards() const;
    bool showsEmptyNote() const;

private:
    QWidget *_buildStrategyPanel();
    QWidget *_buildPreviewPanel();
    void _rebuildSegments();

    QPointer<FileDataSetEditController> m_controller;
    InkWell *m_autoOption;
    InkWell *m_customOption;
    QLineEdit *m_separator;
    QLineEdit *m_maxLength;
    QCheckBox *m_removeSpaces;
    NewAiBtnView *m_preview;
    NewAiBtnView *m_back;
    NewAiBtnView *m_finish;
    QStackedWidget *m_previewStack = nullptr;
    QVBoxLayout *m_segmentsColumn = nullptr;
};

#pragma once

#include <QPointer>
#include <QWidget>

class CardGrid;
class HitContentController;
class NewFilePanelController;
class NewSendBtnView;
class QLabel;
class QPlainTextEdit;
class QStackedWidget;
class QVBoxLayout;

// The hit-test page, route "/hit_content_test": the knowledge bases to tick on the left;
// the last question, the hits and the question box on the right.
class HitContentTestView : public QWidget
{
    Q_OBJECT
public:
    explicit HitContentTestView(QWidget *parent = nullptr);

    void submitQuestion();

    QPlainTextEdit *questionBox() const { return m_question; }
    NewSendBtnView *sendButton() const { return m_send; }
    QLabel *lastQuestionLabel() const { return m_lastQuestion; }
    // The knowledge-base rows, in list order (the add card has none).
    QList<QWidget *> dataSetRows() const;
    CardGrid *hitGrid() const { return m_hits; }
    bool showsEmptyNote() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *_buildLeft();
    QWidget *_buildRight();
    QWidget *_buildComposer();
    void _rebuildRows();
    void _syncTicks();
    void _rebuildHits();
    void _syncLastQuestion();

    QPointer<HitContentController> m_controller;
    QPointer<NewFilePanelController> m_panel;
    QVBoxLayout *m_rows = nullptr;
    QLabel *m_lastQuestion = nullptr;
    QWidget *m_questionRow = nullptr;
    QStackedWidget *m_hitStack = nullptr;
    CardGrid *m_hits = nullptr;
    QWidget *m_composer = nullptr;
    QPlainTextEdit *m_question = nullptr;
    NewSendBtnView *m_send = nullptr;
};

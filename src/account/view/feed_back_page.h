/*
 * Declares the feedback form page. Accessors expose its widgets, and three private methods redraw
 * the picture caption, the picture grid and the help rows from the controller. The controller is
 * held through a QPointer, which reads null once that object is destroyed. The widget pointers
 * stay null when no controller was registered at construction.
 */
#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

class AiInputView;
class FeedBackController;
class FeedBackTypeButtons;
class InkWell;
class NewAiBtnView;
class QLabel;
class SquareGrid;

// The feedback form, route "/feed_back": type, description, images, contact and the
// submit button, then the help list "常见问题" while it has entries.
class FeedBackPage : public QWidget
{
    Q_OBJECT
public:
    explicit FeedBackPage(QWidget *parent = nullptr);

    FeedBackTypeButtons *typeButtons() const { return m_types; }
    AiInputView *contentInput() const { return m_content; }
    QLabel *picLabel() const { return m_picLabel; }
    SquareGrid *picGrid() const { return m_grid; }
    AiInputView *contactInput() const { return m_contact; }
    NewAiBtnView *submitButton() const { return m_submit; }
    QWidget *helpBlock() const { return m_helpBlock; }
    const std::vector<InkWell *> &helpRows() const { return m_helpRows; }

private:
    void _showPicCount();
    void _showPictures();
    void _showProblems();

    QPointer<FeedBackController> m_controller;
    FeedBackTypeButtons *m_types = nullptr;
    AiInputView *m_content = nullptr;
    QLabel *m_picLabel = nullptr;
    SquareGrid *m_grid = nullptr;
    AiInputView *m_contact = nullptr;
    NewAiBtnView *m_submit = nullptr;
    QWidget *m_helpBlock = nullptr;
    QWidget *m_helpBox = nullptr;
    // Refilled by _showProblems; it holds only the rows, not the dividers between them.
    std::vector<InkWell *> m_helpRows;
};

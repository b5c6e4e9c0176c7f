#pragma once

#include <QPlainTextEdit>

#include <functional>

// A borderless plain-text field that grows with its text between a minimum and a maximum
// height and scrolls beyond, showing whole lines; a double click selects the whole text.
// With `onEnter` set, Enter runs it and inserts no line break, and Shift+Enter inserts one.
// Its scroll bar always keeps its room at the right and is drawn only while the text
// scrolls: a long paste is laid out once, not again at a narrower width when it appears.
class GrowingTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    // The width of the scroll bar's room at the right.
    static constexpr int kBarWidth = 6;

    GrowingTextEdit(int pixelSize, int maxHeight, QWidget *parent = nullptr);

    void setOnEnter(std::function<void()> onEnter) { m_onEnter = std::move(onEnter); }
    // Maximum height as a number of lines of the field's font.
    void setMaxLines(int lines);
    void setTextKeepingCaret(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _fitHeight();
    void _showBar(bool scrolls);

    int m_maxHeight;
    std::function<void()> m_onEnter;
    bool m_barShown = true;
};

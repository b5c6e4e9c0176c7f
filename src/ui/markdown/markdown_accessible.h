#pragma once

#include <QAccessibleWidget>

class MarkDownView;

// A markdown view as a screen reader reads it: static text whose name and text are the
// reading text of what the view shows (markdown_reading_text.h), its blocks' widgets its
// children (the code frames' buttons among them). The text is made when asked and kept until
// the view shows another; a streamed reply costs nothing here while it grows.
class MarkdownAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit MarkdownAccessible(MarkDownView *view);

    // Makes every MarkDownView answer with this; once is enough.
    static void install();

    void *interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text type) const override;
    QAccessible::State state() const override;

    // Read only, no caret, no selection of its own.
    void selection(int, int *startOffset, int *endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

private:
    MarkDownView *view() const;
    const QString &readingText() const;

    mutable QString m_source; // the shown text m_reading was made of
    mutable QString m_reading;
};

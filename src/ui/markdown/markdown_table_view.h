#pragma once

#include <QScrollArea>

class MarkdownTextBlock;

// A table at its natural width (wrapping only very wide cells), scrolling sideways when
// the column is narrower.
class MarkdownTableView : public QScrollArea
{
    Q_OBJECT
public:
    explicit MarkdownTableView(MarkdownTextBlock *table, QWidget *parent = nullptr);

    MarkdownTextBlock *table() const { return m_table; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    MarkdownTextBlock *m_table;
    QSize m_tableSize;
};

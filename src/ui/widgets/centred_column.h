#pragma once

#include <QScrollArea>

class QVBoxLayout;

// A vertically scrolling area whose content is a column of at most `width`, centred;
// in a narrower window the column takes the whole width.
class CentredColumn : public QScrollArea
{
    Q_OBJECT
public:
    explicit CentredColumn(int width, QWidget *parent = nullptr);

    // Where the page adds its content.
    QVBoxLayout *column() const { return m_column; }

private:
    QVBoxLayout *m_column;
};

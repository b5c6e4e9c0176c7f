#pragma once

#include <QWidget>

class QLabel;

// The empty state of a knowledge-base list: a note icon above a grey text.
class DataSetEmptyView : public QWidget
{
    Q_OBJECT
public:
    explicit DataSetEmptyView(const QString &text, QWidget *parent = nullptr);

    QString text() const;

private:
    QLabel *m_text;
};

#pragma once

#include "model/knowledge/file_part_preview_data.h"

#include <QWidget>

class QLabel;

// One previewed segment: its document and length, then its whole text (selectable).
class FilePartPreviewItemView : public QWidget
{
    Q_OBJECT
public:
    explicit FilePartPreviewItemView(const FilePartPreviewData &data, QWidget *parent = nullptr);

    QLabel *contentLabel() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_content;
};

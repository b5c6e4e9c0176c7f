#pragma once

#include "model/knowledge/hit_test_model.h"

#include <QWidget>

class QLabel;

// One hit of the hit test: its knowledge base and score in a header band, then as much of
// the segment as fits. The text can be selected and copied.
class HitContentTestItemView : public QWidget
{
    Q_OBJECT
public:
    explicit HitContentTestItemView(const HitTestModel &hit, QWidget *parent = nullptr);

    QString scoreText() const;
    QString datasetText() const;
    QLabel *contentLabel() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _fitContent();

    HitTestModel m_hit;
    QWidget *m_header;
    QLabel *m_dataset;
    QLabel *m_score;
    QLabel *m_content;
};

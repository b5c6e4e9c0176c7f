#pragma once

#include <QWidget>

class SquareRecommendListPanel;

// The "探索" panel of the main window: the assistant square.
class NewPcSquareView : public QWidget
{
    Q_OBJECT
public:
    explicit NewPcSquareView(QWidget *parent = nullptr);
    SquareRecommendListPanel *panel() const { return m_panel; }

private:
    SquareRecommendListPanel *m_panel;
};

#pragma once

#include <QWidget>

// Stand-ins for the main window's panels whose own features are not in the app yet;
// each shows its name so the window stays usable.
class PendingPanel : public QWidget
{
    Q_OBJECT
public:
    PendingPanel(const QString &title, QWidget *parent);
};

class NewPaintRecommendListView : public PendingPanel
{
    Q_OBJECT
public:
    explicit NewPaintRecommendListView(QWidget *parent = nullptr) : PendingPanel(QStringLiteral("绘画"), parent) {}
};

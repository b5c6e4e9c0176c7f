#pragma once

#include <QPointer>
#include <QWidget>

class KavriErrorView;
class PaintRecommendListController;
class PaintRecommendListPanel;

// The "绘画" panel of the main window: the gallery of recommended works with "生成绘画".
class NewPaintRecommendListView : public QWidget
{
    Q_OBJECT
public:
    explicit NewPaintRecommendListView(QWidget *parent = nullptr);

    // The gallery's controller, registered (and so loading the categories) by the first
    // call; the main window makes that call as it builds, before "绘画" is ever shown.
    static PaintRecommendListController *registerController();

    PaintRecommendListPanel *panel() const { return m_panel; }
    KavriErrorView *errorView() const { return m_errorView; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<PaintRecommendListController> m_controller;
    PaintRecommendListPanel *m_panel = nullptr;
    KavriErrorView *m_errorView = nullptr;
    QWidget *m_generate = nullptr;
};

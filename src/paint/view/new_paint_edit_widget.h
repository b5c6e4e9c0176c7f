#pragma once

#include <QWidget>

#include <vector>

class InkWell;
class NewPainEditController;
class PaintImageToTextTabWidget;
class PaintMixTabWidget;
class PaintTabWidget;
class QStackedWidget;

// The prompt editor drawer at the right of the painting page, 361 wide: a tab bar
// "绘图" / "混图" / "图生文" over the three tab bodies. It opens on "绘图".
class NewPaintEditWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 361;

    explicit NewPaintEditWidget(QWidget *parent = nullptr);

    NewPainEditController *controller() const { return m_controller; }
    int currentTab() const;
    void setCurrentTab(int index);
    const std::vector<InkWell *> &tabs() const { return m_tabs; }
    PaintTabWidget *paintTab() const { return m_paint; }
    PaintMixTabWidget *mixTab() const { return m_mix; }
    PaintImageToTextTabWidget *imageToTextTab() const { return m_imageToText; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    NewPainEditController *m_controller;
    std::vector<InkWell *> m_tabs;
    QStackedWidget *m_bodies;
    PaintTabWidget *m_paint;
    PaintMixTabWidget *m_mix;
    PaintImageToTextTabWidget *m_imageToText;
    int m_swipe = 0;
};

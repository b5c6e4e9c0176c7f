#pragma once

#include "model/paint/paint_recommend_list_item.h"

#include <QPointer>
#include <QWidget>

class PaintRecommendListController;
class PaintRecommendListItemView;
class QHBoxLayout;
class QStackedWidget;
class QPushButton;
class QScrollArea;

// One category's works in four masonry columns, each cell at its work's aspect ratio.
class PaintRecommendMasonryPage : public QWidget
{
    Q_OBJECT
public:
    explicit PaintRecommendMasonryPage(const std::vector<PaintRecommendModel> &works, QWidget *parent = nullptr);

    const std::vector<PaintRecommendListItemView *> &cells() const { return m_cells; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Lays the cells out for `width`; gives the height they take.
    int _place(int width, bool move) const;

    std::vector<PaintRecommendListItemView *> m_cells;
    std::vector<double> m_ratios;
};

// The category tabs over their pages; rebuilt whenever the controller's list changes. The
// strip of tabs scrolls sideways (drag, wheel) and keeps the selected tab in view; a
// sideways swipe over the pages turns to the neighbouring category.
class PaintRecommendListPanel : public QWidget
{
    Q_OBJECT
public:
    explicit PaintRecommendListPanel(PaintRecommendListController *controller, QWidget *parent = nullptr);

    QList<QPushButton *> tabs() const { return m_tabs; }
    int currentIndex() const { return _tabController; }
    PaintRecommendMasonryPage *page(int index) const;
    QScrollArea *tabStrip() const { return m_tabScroll; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _rebuild();
    void _select(int index);

    QPointer<PaintRecommendListController> m_controller;
    // The selected tab; made anew (first tab) when the number of categories changes.
    int _tabController = 0;
    QHBoxLayout *m_tabRow;
    QScrollArea *m_tabScroll;
    QStackedWidget *m_pages;
    QList<QPushButton *> m_tabs;
};

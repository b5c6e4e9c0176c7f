#pragma once

#include "base/controller.h"
#include "base/rx.h"
#include "model/paint/paint_recommend_list_item.h"
#include "net/home_service.h"

// The gallery of recommended works of the "绘画" panel, by category.
class PaintRecommendListController : public Controller
{
    Q_OBJECT
public:
    using Controller::Controller;

    RxList<PaintRecommendListItem> categoryList;
    // The last category request failed; a later success clears it.
    Rx<bool> loadError{false};

    void onInit() override { getPaintRecommendInfo(); }
    void getPaintRecommendInfo();

private:
    HomeService homeService;
};

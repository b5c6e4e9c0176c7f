/*
 * Fills the category list from the home service's recommend request and records whether the last
 * request failed.
 */
#include "paint/paint_recommend_list_controller.h"

void PaintRecommendListController::getPaintRecommendInfo()
{
    homeService.getPaintRecommendColumnDetail(
        this,
        [this](const std::vector<PaintRecommendListItem> &list) {
            loadError.set(false);
            categoryList.assignAll(list);
        },
        [this] { loadError.set(true); });
}

#include "knowledge/new_file_panel_controller.h"

#include "base/event_manager.h"
#include "config/app_events.h"

NewFilePanelController::NewFilePanelController(QObject *parent) : Controller(parent) {}

void NewFilePanelController::onInit()
{
    getListInfo();
    EventManager::on<RefreshDataSetListEvent>([this](const RefreshDataSetListEvent &) { getListInfo(); }, this);
}

void NewFilePanelController::onClose() { EventManager::unregister(this); }

void NewFilePanelController::getListInfo()
{
    m_homeService.getDataSetList(
        this,
        [this](const DataSetList &list) {
            std::vector<std::shared_ptr<DataSetListModel>> items;
            items.push_back(std::make_shared<DataSetListModel>()); // the add card
            for (const auto &dataset : list) {
                if (!dataset)
                    continue;
                dataset->itemType = 1;
                items.push_back(dataset);
            }
            dataSetList.assignAll(std::move(items));
            isNetError.set(false);
        },
        [this] { isNetError.set(true); });
}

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
            DataSetList items;
            items.reserve(list.size() + 1);
            items.push_back(std::make_shared<DataSetListModel>());
            for (const auto &item : list) {
                if (!item)
                    continue;
                item->itemType = 1;
                items.push_back(item);
            }
            dataSetList.assignAll(std::move(items));
            isNetError.set(false);
        },
        [this] { isNetError.set(true); });
}

void NewFilePanelController::deleteDataSet(qint64 id)
{
    m_homeService.deleteDataSetFile(this, QString::number(id),
                                    [] { EventManager::fireEvent(RefreshDataSetListEvent{false}); });
}

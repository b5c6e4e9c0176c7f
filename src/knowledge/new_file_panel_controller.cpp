/*
 * Loads the user's knowledge bases into dataSetList with an add card in front, and reloads on each
 * RefreshDataSetListEvent until closed. A counter ties each reply to its request, so only the
 * newest one is applied.
 */
#include "knowledge/new_file_panel_controller.h"

#include "base/event_manager.h"
#include "config/app_events.h"

NewFilePanelController::NewFilePanelController(QObject *parent) : Controller(parent) {}

void NewFilePanelController::onInit()
{
    getListInfo();
    // Registered with this as owner, which onClose unregisters.
    EventManager::on<RefreshDataSetListEvent>([this](const RefreshDataSetListEvent &) { getListInfo(); }, this);
}

void NewFilePanelController::onClose() { EventManager::unregister(this); }

void NewFilePanelController::getListInfo()
{
    // Reloads close together (a deletion, then a publication) may answer out of order: only
    // the newest request's reply says what the list is now.
    const quint64 request = ++m_lastRequest;
    m_homeService.getDataSetList(
        this,
        [this, request](const DataSetList &list) {
            if (request != m_lastRequest)
                return;
            DataSetList items;
            items.reserve(list.size() + 1);
            // A default-constructed record serves as the add card at the front.
            items.push_back(std::make_shared<DataSetListModel>());
            for (const auto &item : list) {
                if (!item)
                    continue;
                // The records are shared, so marking them here changes them for every holder.
                item->itemType = 1;
                items.push_back(item);
            }
            dataSetList.assignAll(std::move(items));
            // A later success clears an earlier error.
            isNetError.set(false);
        },
        [this, request] {
            // A stale failure is ignored like a stale success. On error the list keeps its last
            // contents.
            if (request == m_lastRequest)
                isNetError.set(true);
        });
}

void NewFilePanelController::deleteDataSet(qint64 id)
{
    // Success fires the refresh instead of editing the list, so this list and every other listener
    // reload.
    m_homeService.deleteDataSetFile(this, QString::number(id),
                                    [] { EventManager::fireEvent(RefreshDataSetListEvent{false}); });
}

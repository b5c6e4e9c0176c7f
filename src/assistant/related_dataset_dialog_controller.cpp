/*
 * Builds the link dialog's list from copies of the knowledge-base panel's items whose itemType is
 * not 0, and refills it whenever the panel's list changes while keeping ticks by id.
 * setSelectedList sets the starting ticks from ids, and getSelectedListResult returns the ticked
 * copies as the dialog's result.
 */
#include "assistant/related_dataset_dialog_controller.h"

#include "base/registry.h"
#include "knowledge/new_file_panel_controller.h"

RelatedDatasetDialogController::RelatedDatasetDialogController(QObject *parent)
    : Controller(parent),
      // The tab's controller when "我的" has registered it; else one made here, loading its list.
      panelController(Registry::isRegistered<NewFilePanelController>() ? Registry::find<NewFilePanelController>()
                                                                        : Registry::put(new NewFilePanelController))
{
    _fillFromPanel();
    if (panelController) {
        panelController->dataSetList.listen(this, [this] {
            // A reload keeps the ticks the user has now, by id; a knowledge base gone drops out.
            const QList<qint64> ticked = _tickedIds();
            _fillFromPanel();
            _tick(ticked);
        });
    }
}

void RelatedDatasetDialogController::_fillFromPanel()
{
    DataSetList copies;
    if (panelController) {
        for (const auto &item : panelController->dataSetList) {
            // Items of itemType 0 are left out, and every kept item is copied, so a tick set here
            // lives only on the copy.
            if (item && item->itemType != 0)
                copies.push_back(DataSetListModel::copyWith(*item));
        }
    }
    datasetItems.assignAll(std::move(copies));
}

void RelatedDatasetDialogController::_tick(const QList<qint64> &ids)
{
    for (qint64 id : ids) {
        for (const auto &item : datasetItems) {
            // Only the first item with the id is ticked; an id with no item ticks nothing.
            if (item->id == id) {
                item->isSelected.set(true);
                break;
            }
        }
    }
}

QList<qint64> RelatedDatasetDialogController::_tickedIds() const
{
    QList<qint64> ids;
    for (const auto &item : datasetItems) {
        if (item->isSelected())
            ids << item->id;
    }
    return ids;
}

void RelatedDatasetDialogController::setSelectedList(const QList<qint64> &ids)
{
    presetIds = ids;
    // Filled here only when the list is still empty; an existing list keeps its copies.
    if (datasetItems.isEmpty())
        _fillFromPanel();
    // Every tick is cleared first, so items ticked earlier but absent from ids end up unticked.
    for (const auto &item : datasetItems)
        item->isSelected.set(false);
    _tick(ids);
}

DataSetList RelatedDatasetDialogController::getSelectedListResult() const
{
    DataSetList out;
    for (const auto &item : datasetItems) {
        // Returns the dialog's own copies, not the panel's records.
        if (item->isSelected())
            out.push_back(item);
    }
    return out;
}

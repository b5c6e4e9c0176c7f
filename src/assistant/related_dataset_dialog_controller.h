#pragma once

#include "base/controller.h"
#include "base/rx.h"
#include "model/knowledge/data_set_list_model.h"

#include <QList>
#include <QPointer>

class NewFilePanelController;

// The link dialog's items: copies of the knowledge-base tab's list, each with its own tick.
// They follow the tab's list while the dialog is open; the tab's own records are not touched.
class RelatedDatasetDialogController : public Controller
{
    Q_OBJECT
public:
    explicit RelatedDatasetDialogController(QObject *parent = nullptr);

    QPointer<NewFilePanelController> panelController;
    RxList<std::shared_ptr<DataSetListModel>> datasetItems;
    QList<qint64> presetIds;

    // Exactly `ids` ticked (those that exist).
    void setSelectedList(const QList<qint64> &ids);
    // The ticked items, in list order.
    DataSetList getSelectedListResult() const;

private:
    void _fillFromPanel();
    void _tick(const QList<qint64> &ids);
    QList<qint64> _tickedIds() const;
};

#pragma once

#include "base/controller.h"
#include "base/rx.h"
#include "model/knowledge/data_set_list_model.h"
#include "net/home_service.h"

#include <memory>

// The knowledge-base tab of "我的": the user's knowledge bases, led by the add card. The hit
// test and the link dialog read the same records. Reloads on every RefreshDataSetListEvent.
class NewFilePanelController : public Controller
{
    Q_OBJECT
public:
    explicit NewFilePanelController(QObject *parent = nullptr);

    // After a successful load: the add card (itemType 0), then the knowledge bases (itemType 1).
    RxList<std::shared_ptr<DataSetListModel>> dataSetList;
    Rx<bool> isNetError{false};

    void onInit() override;
    void onClose() override;

    void getListInfo();
    void deleteDataSet(qint64 id);

private:
    HomeService m_homeService;
    quint64 m_lastRequest = 0;
};

#pragma once

#include "base/controller.h"
#include "base/rx.h"
#include "base/text_box_model.h"
#include "model/knowledge/data_set_detail_model.h"
#include "net/home_service.h"

#include <QString>

#include <vector>

class QTimer;

// One knowledge base's detail page, route "/data_set_detail" with {"id"}: its name and
// description (editable), its documents ten to a page with a keyword search, and a short
// status polling after the page opens and after files were added.
class DatasetDetailController : public Controller
{
    Q_OBJECT
public:
    static constexpr int kMaxPollRequests = 3;

    explicit DatasetDetailController(QObject *parent = nullptr);

    qint64 datasetId = 0;
    TextBoxModel searchController;
    Rx<bool> isEditing{false};
    TextBoxModel nameController;
    TextBoxModel descController;
    Rx<QString> datasetName;
    Rx<QString> datasetDesc;
    Rx<bool> isLoading{true};
    Rx<QString> keyword;
    RxList<Document> docList;
    // A page of documents has arrived, or the first run ended without one: until then the
    // page cannot tell an empty knowledge base from one still loading.
    Rx<bool> docsLoaded{false};
    // Observable so that a page (and a test) can follow the end of a run.
    Rx<bool> pollDone{false};
    int pollCount = 0;
    Rx<int> totalPages{1};
    Rx<int> curPage{1};
    bool suppressSearch = false;

    void onInit() override;
    void onClose() override;

    void searchAll();
    void search(int page);
    void clearSearch();
    void updateDatasetInfo();
    void deleteDoc(const Document &document);

    bool isPolling() const;
    bool isSearchPending() const;

private:
    void _checkUploadDone();
    void _onPollTick();
    void _onSearchBoxChanged();
    void _onRefresh(bool isDocAdded);
    // Requests the page `page` with the current keyword; `onPage` runs only for the reply
    // of the newest request, and only while it still answers the page and keyword shown.
    void _requestPage(int page, std::function<void(const ApiPageResult<Document> &)> onPage);

    HomeService m_homeService;
    QTimer *m_pollTimer;
    QTimer *m_searchTimer;
    quint64 m_lastRequest = 0;
};

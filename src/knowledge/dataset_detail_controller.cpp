/*
 * Page controller for one knowledge base: it loads the base's name and description and keeps its
 * document list current. A repeating poll timer re-requests the current page until every document
 * has a final status or the request budget runs out. A single-shot timer debounces the search box.
 * All list replies pass through _requestPage, whose shared request counter drops any reply that is
 * stale.
 */
#include "knowledge/dataset_detail_controller.h"

#include "base/durations.h"
#include "base/event_manager.h"
#include "base/navigator.h"
#include "base/ui_feedback.h"
#include "config/app_events.h"

#include <QTimer>

#include <algorithm>

namespace {
constexpr int kSuccessToast = 1;
} // namespace

DatasetDetailController::DatasetDetailController(QObject *parent)
    : Controller(parent), m_pollTimer(new QTimer(this)), m_searchTimer(new QTimer(this))
{
    // Only the search timer is single-shot; the poll timer repeats until _checkUploadDone stops
    // it.
    m_searchTimer->setSingleShot(true);
    connect(m_pollTimer, &QTimer::timeout, this, &DatasetDetailController::_onPollTick);
    connect(m_searchTimer, &QTimer::timeout, this, [this] { search(curPage()); });
}

void DatasetDetailController::onInit()
{
    searchController.listen(this, [this] { _onSearchBoxChanged(); });
    // suppressSearch is raised while the box and keyword are reset, so clearing the box here does
    // not start a debounced search.
    suppressSearch = true;
    isLoading.set(true);
    keyword.set({});
    searchController.clear();
    docList.clear();
    docsLoaded.set(false);
    // A missing or non-numeric id converts to 0.
    datasetId = nav().arguments().toMap().value(QStringLiteral("id")).toLongLong();
    showLoading();
    m_homeService.getDataset(this, QString::number(datasetId), [this](const DataSetDetailModel &model) {
        datasetName.set(model.name);
        datasetDesc.set(model.description);
        nameController.setText(model.name);
        descController.setText(model.description);
        isLoading.set(false);
    });
    // searchAll only starts the timer, so the first document request goes out one poll interval
    // later.
    searchAll();
    suppressSearch = false;
    EventManager::on<RefreshDataSetListEvent>([this](const RefreshDataSetListEvent &e) { _onRefresh(e.isDocAdded); },
                                              this);
}

void DatasetDetailController::onClose()
{
    m_pollTimer->stop();
    m_searchTimer->stop();
    EventManager::unregister(this);
}

bool DatasetDetailController::isPolling() const { return m_pollTimer->isActive(); }
bool DatasetDetailController::isSearchPending() const { return m_searchTimer->isActive(); }

void DatasetDetailController::searchAll()
{
    pollDone.set(false);
    m_pollTimer->start(Durations::datasetStatusPoll);
}

void DatasetDetailController::_onPollTick()
{
    // Once kMaxPollRequests requests have gone out, the next tick ends polling without a request,
    // even if documents are still being processed.
    if (pollCount >= kMaxPollRequests) {
        _checkUploadDone();
        return;
    }
    ++pollCount;
    // The service dismisses the overlay of the opening with every reply.
    _requestPage(curPage(), [this](const ApiPageResult<Document> &page) {
        totalPages.set(int(page.pages));
        docList.assignAll(page.records);
        // all_of is true for an empty page, so a base with no documents ends polling on the first
        // reply.
        const bool allFinal = std::all_of(page.records.begin(), page.records.end(),
                                          [](const Document &d) { return Document::isFinalStatus(d.status); });
        if (allFinal)
            _checkUploadDone();
    });
}

void DatasetDetailController::_checkUploadDone()
{
    m_pollTimer->stop();
    pollCount = 0;
    pollDone.set(true);
    isLoading.set(false);
    docsLoaded.set(true);
}

void DatasetDetailController::search(int page)
{
    // curPage is set before the request so that the staleness check in _requestPage compares
    // against this page.
    curPage.set(page);
    _requestPage(page, [this](const ApiPageResult<Document> &result) {
        totalPages.set(int(result.pages));
        docList.assignAll(result.records);
        m_searchTimer->stop();
    });
}

void DatasetDetailController::_requestPage(int page, std::function<void(const ApiPageResult<Document> &)> onPage)
{
    // Example: a poll sends request 4, then a search sends 5. When the reply to 4 arrives it no
    // longer matches m_lastRequest and is dropped, though it still counted against the poll
    // budget.
    const quint64 request = ++m_lastRequest;
    const QString asked = keyword();
    m_homeService.searchDoc(this, QString::number(datasetId), asked, page,
                            [this, request, page, asked, onPage = std::move(onPage)](const ApiPageResult<Document> &r) {
                                // A slower, older reply must not replace what the user asked for since.
                                if (request != m_lastRequest || page != curPage() || asked != keyword())
                                    return;
                                onPage(r);
                                docsLoaded.set(true);
                            });
}

void DatasetDetailController::clearSearch() { searchController.clear(); }

void DatasetDetailController::_onSearchBoxChanged()
{
    if (suppressSearch)
        return;
    // The keyword changes at once, so replies in flight for the old text are dropped, while the
    // new request waits for the debounce; each keystroke restarts that wait.
    curPage.set(1);
    keyword.set(searchController.text());
    m_searchTimer->start(Durations::datasetSearchDebounce);
}

void DatasetDetailController::_onRefresh(bool isDocAdded)
{
    if (!isDocAdded)
        return;
    // If polling has finished, a new document restarts it from a cleared search. While polling
    // still runs, only the request budget is reset.
    if (pollDone()) {
        suppressSearch = true;
        keyword.set({});
        searchController.clear();
        searchAll();
        suppressSearch = false;
    } else {
        pollCount = 0;
    }
}

void DatasetDetailController::updateDatasetInfo()
{
    const QString name = nameController.text();
    const QString description = descController.text();
    m_homeService.updateDataset(this, QString::number(datasetId), name, description, [this, name, description] {
        isEditing.set(false);
        kavriCommonToast(QStringLiteral("更新成功"), kSuccessToast);
        datasetName.set(name);
        datasetDesc.set(description);
        // The event carries false, so this controller's own _onRefresh ignores it.
        EventManager::fireEvent(RefreshDataSetListEvent{false});
    });
}

void DatasetDetailController::deleteDoc(const Document &document)
{
    const qint64 id = document.id;
    m_homeService.deleteDoc(this, QString::number(datasetId), QString::number(id), [this, id] {
        isEditing.set(false);
        // The document is removed locally on success with no reload, so totalPages stays as it
        // was.
        docList.removeWhere([id](const Document &d) { return d.id == id; });
    });
}

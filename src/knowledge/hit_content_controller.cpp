/*
 * Holds the hit test's state: the ticked knowledge bases, the last question and its hits. Ticks
 * are the knowledge-base tab's own shared records. followDataSets therefore subscribes to that
 * tab's list, and on each reload _matchSelection swaps every tick for the reloaded record with the
 * same id, or drops it. sendHitTestContent requires a selection and a question before calling the
 * service.
 */
#include "knowledge/hit_content_controller.h"

#include "base/ui_feedback.h"
#include "knowledge/new_file_panel_controller.h"

#include <algorithm>

namespace {
constexpr int kErrorToast = 2;
} // namespace

HitContentController::HitContentController(QObject *parent) : Controller(parent) {}

void HitContentController::followDataSets(NewFilePanelController *panel)
{
    // Null, or the panel already followed, is ignored, so repeating the call adds no second
    // listener.
    if (!panel || m_following == panel)
        return;
    m_following = panel;
    panel->dataSetList.listen(this, [this, panel] { _matchSelection(panel->dataSetList.items()); });
    // Forgetting a destroyed panel lets a later panel at the same address still be followed.
    connect(panel, &QObject::destroyed, this, [this, panel] {
        if (m_following == panel)
            m_following = nullptr;
    });
}

void HitContentController::_matchSelection(const DataSetList &current)
{
    std::vector<DataSet> matched;
    for (const DataSet &ticked : selectedDataSets) {
        // The add card (itemType 0) and null records never match, even when the id agrees.
        const auto it = std::find_if(current.begin(), current.end(), [&](const DataSet &d) {
            return d && d->itemType != 0 && d->id == ticked->id;
        });
        if (it != current.end())
            matched.push_back(*it);
    }
    // Ticks keep their order. Assigning only on a change spares listeners from reloads that keep
    // every tick.
    if (matched != selectedDataSets.items())
        selectedDataSets.assignAll(std::move(matched));
}

bool HitContentController::isSelected(const DataSet &dataSet) const
{
    // Compares the shared pointers, so only the very record ticked counts, not another with the
    // same id.
    return std::find(selectedDataSets.begin(), selectedDataSets.end(), dataSet) != selectedDataSets.end();
}

void HitContentController::toggleDataSet(const DataSet &dataSet)
{
    if (!dataSet)
        return;
    if (isSelected(dataSet))
        selectedDataSets.removeWhere([&](const DataSet &d) { return d == dataSet; });
    else
        selectedDataSets.append(dataSet);
}

void HitContentController::sendHitTestContent(const QString &question)
{
    if (selectedDataSets.isEmpty()) {
        kavriCommonToast(QStringLiteral("请先选择知识库"), kErrorToast);
        return;
    }
    if (question.isEmpty()) {
        kavriCommonToast(QStringLiteral("请先输入测试内容"), kErrorToast);
        return;
    }
    lastQuestion.set(question);
    // Old hits are cleared up front, so they never show beside the new question.
    hitList.clear();
    m_homeService.sendHitTestContent(
        this, selectedDataSets.items(), question,
        [this](const HitTestResult &result) {
            hitList.assignAll(result.hits);
            // Only a successful test empties the question box.
            questionController.clear();
        },
        // The typed question stays, so a failed test can be sent again as it is.
        [this] { hitList.clear(); });
}

QString HitContentController::scoreText(double score)
{
    // Example: a score of 0.8567 gives "命中率：85.7%".
    return QStringLiteral("命中率：") + QString::number(score * 100.0, 'f', 1) + QLatin1Char('%');
}

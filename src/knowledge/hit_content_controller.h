#pragma once

#include "base/controller.h"
#include "base/rx.h"
#include "base/text_box_model.h"
#include "model/knowledge/data_set_list_model.h"
#include "model/knowledge/hit_test_model.h"
#include "net/home_service.h"

#include <memory>

class NewFilePanelController;

// The hit test, route "/hit_content_test": the ticked knowledge bases, the question and the
// hits of the last test. Lives with the main window's page, so a later visit finds it all.
class HitContentController : public Controller
{
    Q_OBJECT
public:
    using DataSet = std::shared_ptr<DataSetListModel>;

    explicit HitContentController(QObject *parent = nullptr);

    RxList<HitTestModel> hitList;
    // In the order ticked; the knowledge-base tab's own records.
    RxList<DataSet> selectedDataSets;
    Rx<QString> lastQuestion;
    TextBoxModel questionController;

    // Follows the tab's reloads: ticks move to the new records of the same ids, and a
    // knowledge base that is gone drops out.
    void followDataSets(NewFilePanelController *panel);
    bool isSelected(const DataSet &dataSet) const;
    void toggleDataSet(const DataSet &dataSet);
    void sendHitTestContent(const QString &question);

    // "命中率：" and the score as a percentage with one decimal.
    static QString scoreText(double score);

private:
    void _matchSelection(const DataSetList &current);

    HomeService m_homeService;
    QObject *m_following = nullptr;
};

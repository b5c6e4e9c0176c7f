#pragma once

#include "assistant/related_dataset_dialog_controller.h"
#include "model/knowledge/data_set_list_model.h"
#include "ui/widgets/new_ai_btn_view.h"

#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <functional>

class QVBoxLayout;
class RelatedDatasetItemView;

// The modal "选择要关联的知识库": every knowledge base of the tab as a card to tick, the
// given ids ticked at opening. "确定" hands over the ticked ones in list order; any other
// way of closing hands over nothing.
class RelatedDatasetDialogWidget : public QWidget
{
    Q_OBJECT
public:
    explicit RelatedDatasetDialogWidget(const QList<qint64> &ids, QWidget *parent = nullptr);

    // Shows the dialog over the page on top; `onConfirmed` runs only for "确定".
    static RelatedDatasetDialogWidget *open(const QList<qint64> &ids, std::function<void(const DataSetList &)> onConfirmed);

    RelatedDatasetDialogController *controller() const { return m_controller; }
    QList<RelatedDatasetItemView *> cards() const;
    QWidget *closeButton() const { return m_close; }
    QWidget *refreshButton() const { return m_refresh; }
    // "确定" with items, "去创建" without.
    NewAiBtnView *footerButton() const { return m_footerButton; }
    QWidget *createButton() const { return m_create; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _rebuild();
    void _layoutGrid();

    QPointer<RelatedDatasetDialogController> m_controller;
    std::function<void(const DataSetList &)> m_onConfirmed;
    QWidget *m_close = nullptr;
    QWidget *m_refresh = nullptr;
    QVBoxLayout *m_itemsHost = nullptr;
    QVBoxLayout *m_footerHost = nullptr;
    QPointer<QWidget> m_items;
    QPointer<QWidget> m_footer;
    QPointer<QScrollArea> m_scroll;
    QPointer<NewAiBtnView> m_footerButton;
    QPointer<QWidget> m_create;
};

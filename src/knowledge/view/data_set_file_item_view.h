#pragma once

#include "ui/widgets/ink_well.h"

#include "model/knowledge/data_set_list_model.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class HoverProgress;
class InkWellIcon;
class NewFilePanelController;

// One cell of the knowledge-base grid: the add card or a knowledge base with its counts.
// Hovered, it rises 6 px, turns blue and shows its delete icon. A list item named by its
// name and description.
class DataSetFileItemView : public InkWell
{
    Q_OBJECT
public:
    DataSetFileItemView(std::shared_ptr<DataSetListModel> item, std::function<void()> onTap,
                        QWidget *parent = nullptr);

    const std::shared_ptr<DataSetListModel> &item() const { return m_item; }
    bool isHovered() const { return m_hovered; }
    InkWellIcon *deleteIcon() const { return m_delete; }
    // The description's lines as drawn, the last one cut with an ellipsis when it does not fit.
    QStringList descriptionLines() const;
    // The least height at which a card still shows a line of its description.
    static const int kLeastHeight;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void _setHovered(bool hovered);
    QRectF _card() const;
    QRect _descriptionRect() const;
    void _layout();
    void _confirmDelete();

    std::shared_ptr<DataSetListModel> m_item;
    std::function<void()> m_onTap;
    QPointer<NewFilePanelController> m_controller;
    bool m_hovered = false;
    InkWellIcon *m_delete = nullptr;
    HoverProgress *m_hover;
};

#pragma once

#include "base/file_picker.h"
#include "base/rx.h"
#include "ui/widgets/ink_well.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QHBoxLayout;

// The add slot of a picture list: a dark tile with a plus. A tap opens the picker for
// several image files; files dragged from the desktop can be dropped on it.
class PaintAddImageSlot : public InkWell
{
    Q_OBJECT
public:
    using Picked = std::function<void(const std::vector<KavriPickerResult> &)>;

    explicit PaintAddImageSlot(Picked onPicked, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void _pick();

    Picked m_onPicked;
    bool m_dragOver = false;
};

// One row of picture slots for a list of paths ending in the add slot (the empty entry):
// 70 x 70 tiles with a gap of 10, rebuilt whenever the list changes.
class PaintImageSlotRow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSide = 70;
    static constexpr int kGap = 10;

    PaintImageSlotRow(const RxList<QString> &list, std::function<void(qsizetype)> onDelete,
                      PaintAddImageSlot::Picked onPicked, QWidget *parent = nullptr);

    PaintAddImageSlot *addSlot() const { return m_addSlot; }

private:
    void _rebuild();

    const RxList<QString> &m_list;
    std::function<void(qsizetype)> m_onDelete;
    PaintAddImageSlot::Picked m_onPicked;
    QHBoxLayout *m_row;
    PaintAddImageSlot *m_addSlot = nullptr;
    std::vector<std::shared_ptr<Rx<bool>>> m_hover;
};

#pragma once

#include "base/rx.h"

#include <QWidget>

#include <functional>
#include <memory>

class CommonImageView;
class InkWell;

// An image tile with a delete button shown while the pointer is over it.
class AiPaintImageView : public QWidget
{
    Q_OBJECT
public:
    // `isHover` belongs to the owner, one per tile; the tile sets it on enter and clears it on leave.
    AiPaintImageView(const QString &path, std::shared_ptr<Rx<bool>> isHover, std::function<void()> onDelete,
                     QWidget *parent = nullptr);

    InkWell *deleteButton() const { return m_delete; }
    CommonImageView *image() const { return m_image; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::shared_ptr<Rx<bool>> m_isHover;
    CommonImageView *m_image;
    InkWell *m_delete;
};

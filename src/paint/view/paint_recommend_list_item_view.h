#pragma once

#include "model/paint/paint_recommend_list_item.h"
#include "ui/widgets/ink_well.h"

#include <QWidget>

class QLabel;

// One work of the gallery: its image (the animated placeholder while it loads or when it
// fails) and, while hovered once the image has settled, a band with the prompt and "画同款".
// A list item named by its prompt; Space or Return opens the work as a click on it does.
class PaintRecommendListItemView : public InkWell
{
    Q_OBJECT
public:
    explicit PaintRecommendListItemView(PaintRecommendModel work, QWidget *parent = nullptr);

    const PaintRecommendModel &work() const { return m_work; }
    bool isHovered() const { return m_isHovered; }
    bool imageSettled() const { return m_imageSettled; }
    QWidget *band() const { return m_band; }
    QWidget *image() const { return m_image; }
    // The page arguments of the work's own page; absent values stay absent.
    static QVariantMap detailArguments(const PaintRecommendModel &work);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _syncBand();

    PaintRecommendModel m_work;
    bool m_isHovered = false;
    bool m_imageSettled = false;
    QWidget *m_image;
    QWidget *m_band;
};

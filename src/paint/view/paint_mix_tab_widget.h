/*
 * Declares the blend tab widget. It exposes the dimension chips, the images title, the slot row
 * and the mix button for callers to reach.
 */
#pragma once

#include <QWidget>

#include <vector>

class NewAiBtnView;
class NewPainEditController;
class PaintImageSlotRow;
class PaintRatioChip;
class PaintSectionTitle;

// The blend tab: the dimension chips, up to five pictures and "生成图片".
class PaintMixTabWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PaintMixTabWidget(NewPainEditController *controller, QWidget *parent = nullptr);

    const std::vector<PaintRatioChip *> &dimensionChips() const { return m_chips; }
    PaintSectionTitle *imagesTitle() const { return m_imagesTitle; }
    PaintImageSlotRow *slotRow() const { return m_slots; }
    NewAiBtnView *mixButton() const { return m_mix; }

private:
    // Kept so the listeners can read curDimensionsMode and canMix after construction.
    NewPainEditController *m_controller;
    // In the same order as AiPaintDimensionsModeEnum::values(); the selection sync relies on index
    // i matching value i.
    std::vector<PaintRatioChip *> m_chips;
    PaintSectionTitle *m_imagesTitle;
    PaintImageSlotRow *m_slots;
    NewAiBtnView *m_mix;
};

/*
 * Lays out the blend tab: ratio chips for every dimension mode, a picture slot row bound to
 * mixImageList, and a centred "生成图片" button. Each choice is passed to the controller, and the
 * widget only mirrors controller state. Chip selection is re-synced whenever curDimensionsMode
 * changes, and the button follows canMix.
 */
#include "paint/view/paint_mix_tab_widget.h"

#include "paint/new_pain_edit_controller.h"
#include "paint/view/paint_editor_look.h"
#include "paint/view/paint_image_slot_row.h"
#include "paint/view/paint_option_tiles.h"
#include "paint/view/paint_section_title.h"
#include "ui/widgets/new_ai_btn_view.h"

#include <QVBoxLayout>

namespace {

// Outlines are matched by the identity of the enum pointer: portrait is 16 x 24, landscape is 24 x
// 16, and any other value is a 24 x 24 square.
QSizeF outlineOf(const AiPaintDimensionsModeEnum *value)
{
    if (value == &AiPaintDimensionsModeEnum::portrait)
        return {16, 24};
    if (value == &AiPaintDimensionsModeEnum::landscape)
        return {24, 16};
    return {24, 24};
}
} // namespace

PaintMixTabWidget::PaintMixTabWidget(NewPainEditController *controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 10, 20, 20);
    column->setSpacing(10);
    column->addWidget(new PaintSectionTitle(QStringLiteral("比例"), {}, PaintHelpIcon::Side::above, this));
    std::vector<QWidget *> chips;
    for (const AiPaintDimensionsModeEnum *value : AiPaintDimensionsModeEnum::values()) {
        auto *chip = new PaintRatioChip(value->getStr(), outlineOf(value),
                                        [controller, value] { controller->setCurDimensionsMode(value); });
        m_chips.push_back(chip);
        chips.push_back(chip);
    }
    column->addWidget(new PaintTileRow(chips, this));
    // Chip i was made from values()[i], so the chip marked selected is the one whose value pointer
    // equals the controller's current mode.
    const auto syncChips = [this] {
        for (size_t i = 0; i < m_chips.size(); ++i)
            m_chips[i]->setSelected(m_controller->curDimensionsMode() == AiPaintDimensionsModeEnum::values()[i]);
    };
    // Run once here so the current mode shows before any change arrives.
    syncChips();
    controller->curDimensionsMode.listen(this, syncChips);

    column->addSpacing(10);
    m_imagesTitle = new PaintSectionTitle(QStringLiteral("合成图"),
                                          QStringLiteral("说明：\n1 合成至少2张图片\n2 最多可传5张图\n"),
                                          PaintHelpIcon::Side::above, this);
    column->addWidget(m_imagesTitle);
    m_slots = new PaintImageSlotRow(
        controller->mixImageList, [controller](qsizetype i) { controller->deleteImageForMix(i); },
        [controller](const std::vector<KavriPickerResult> &files) { controller->selectImageFileForMix(files); }, this);
    column->addWidget(m_slots);
    column->addSpacing(20);
    // The button starts enabled or disabled from canMix, and the listener below keeps it in step
    // afterwards.
    m_mix = new NewAiBtnView([controller] { controller->sendMixImageCode(); }, QStringLiteral("生成图片"),
                             PaintEditorLook::kButtonHeight, NewAiBtnView::style(14, true), controller->canMix(), PaintEditorLook::unableColor(), this);
    m_mix->setFixedWidth(PaintEditorLook::kCentredButtonWidth);
    column->addWidget(m_mix, 0, Qt::AlignHCenter);
    controller->canMix.listen(this, [this] { m_mix->setIsEnable(m_controller->canMix()); });
    column->addStretch();
}

/*
 * Stacks the reference-picture title over a slot row bound to the editor's imageList, with no
 * margins and 10 between them. The slot row's delete and pick callbacks go straight to deleteImage
 * and selectImageFile, so the add slot and the three-picture limit come from the controller.
 */
#include "paint/view/ai_paint_base_image_view.h"

#include "paint/new_pain_edit_controller.h"
#include "paint/view/paint_image_slot_row.h"
#include "paint/view/paint_section_title.h"

#include <QVBoxLayout>

AiPaintBaseImageView::AiPaintBaseImageView(NewPainEditController *controller, QWidget *parent)
    : QWidget(parent),
      m_title(new PaintSectionTitle(QStringLiteral("参考图"),
                                    QStringLiteral("参考图说明：\n1.参考图可使用自己的图片作为基础，让MJ来绘图\n"
                                                   "2.可以使用多张参考图最多3张"),
                                    PaintHelpIcon::Side::above, this)),
      m_slots(new PaintImageSlotRow(
          controller->imageList, [controller](qsizetype index) { controller->deleteImage(index); },
          [controller](const std::vector<KavriPickerResult> &files) { controller->selectImageFile(files); }, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(m_title);
    column->addWidget(m_slots);
}

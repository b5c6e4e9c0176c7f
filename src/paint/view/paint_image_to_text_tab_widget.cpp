/*
 * Lays out the describe tab: a titled help section, a picture slot row bound to the controller's
 * imageToTxtList, and a centred "生成文案" button. Deleting, selecting and sending all go straight to
 * the controller. The button's enabled state starts from canImageToTxt.
 */
#include "paint/view/paint_image_to_text_tab_widget.h"

#include "paint/new_pain_edit_controller.h"
#include "paint/view/paint_editor_look.h"
#include "paint/view/paint_image_slot_row.h"
#include "paint/view/paint_section_title.h"
#include "ui/widgets/new_ai_btn_view.h"

#include <QVBoxLayout>

PaintImageToTextTabWidget::PaintImageToTextTabWidget(NewPainEditController *controller, QWidget *parent)
    : QWidget(parent),
      m_title(new PaintSectionTitle(QStringLiteral("生成图"), QStringLiteral("说明：\n1 生成图至少1张图片\n2 最多可传1张图\n"),
                                    PaintHelpIcon::Side::above, this)),
      m_slots(new PaintImageSlotRow(
          controller->imageToTxtList, [controller](qsizetype i) { controller->deleteImageForImageToTxt(i); },
          [controller](const std::vector<KavriPickerResult> &files) { controller->selectImageFileForImageToTxt(files); },
          this)),
      m_describe(new NewAiBtnView([controller] { controller->sendImageToTxtCode(); }, QStringLiteral("生成文案"),
                                  PaintEditorLook::kButtonHeight, NewAiBtnView::style(14, true), controller->canImageToTxt(),
                                  PaintEditorLook::unableColor(), this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 10, 20, 20);
    column->setSpacing(10);
    column->addWidget(m_title);
    column->addWidget(m_slots);
    column->addSpacing(20);
    m_describe->setFixedWidth(PaintEditorLook::kCentredButtonWidth);
    column->addWidget(m_describe, 0, Qt::AlignHCenter);
    // Keeps the button in step with canImageToTxt after construction. The tab is the listener's
    // context, so the updates stop with it.
    controller->canImageToTxt.listen(this, [this, controller] { m_describe->setIsEnable(controller->canImageToTxt()); });
    column->addStretch();
}

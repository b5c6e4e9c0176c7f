/*
 * Builds the feedback form on the registered FeedBackController, which owns every value the form
 * shows: the chosen type, the description and contact texts, the picture list and count, and the
 * help problems. The inputs write straight into the controller's values. Three listeners redraw
 * the picture grid, the count caption and the help list when the matching value changes, each tied
 * to the widget it redraws. Callbacks capture the guarded pointer and do nothing once the
 * controller is gone. Without a controller, only the title and an empty scroll column are built.
 */
#include "account/view/feed_back_page.h"

#include "account/feed_back_controller.h"
#include "account/view/feed_back_type_buttons.h"
#include "account/view/feedback_texts.h"
#include "base/registry.h"
#include "config/kavri_utils.h"
#include "ui/material_icons.h"
#include "ui/widgets/add_image_tile.h"
#include "ui/widgets/ai_input_view.h"
#include "ui/widgets/ai_paint_image_view.h"
#include "ui/widgets/ai_title_view.h"
#include "ui/widgets/centred_column.h"
#include "ui/widgets/new_ai_btn_view.h"
#include "ui/widgets/square_grid.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kColumnWidth = 800;
constexpr int kGridColumns = 6;
constexpr int kGridGap = 10;
constexpr int kHelpRowHeight = 50;

// One entry of the help list: its question and a chevron; a tap opens the answer.
InkWell *helpRow(const ProblemModelEntity &problem, QWidget *parent)
{
    // The problem is copied into the lambda, so the row still opens its page after the list has
    // been rebuilt.
    auto *row = new InkWell([problem] { KavriUtils::goToWebPage(problem.content, true, problem.title); }, parent);
    row->setFixedHeight(kHelpRowHeight);
    row->setAccessibleRole(QAccessible::Link);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(20, 0, 14, 0);
    auto *title = new QLabel(problem.title, row);
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("color: #f4f4f4; font-size: 14px; background: transparent;"));
    line->addWidget(title, 1);
    auto *chevron = new QLabel(row);
    chevron->setPixmap(MaterialIcons::pixmap(MaterialIcons::chevronRight, 20, QColor(0xFFAAAAAA),
                                             row->devicePixelRatioF()));
    chevron->setStyleSheet(QStringLiteral("background: transparent;"));
    line->addWidget(chevron);
    return row;
}
} // namespace

FeedBackPage::FeedBackPage(QWidget *parent) : QWidget(parent), m_controller(Registry::find<FeedBackController>())
{
    QVBoxLayout *page = AiTitleView::titledPage(this, QString());
    auto *scroll = new CentredColumn(kColumnWidth, this);
    page->addWidget(scroll, 1);
    // c is used only while building; every stored callback captures m_controller, the QPointer,
    // instead.
    FeedBackController *c = m_controller;
    if (!c)
        return;
    QVBoxLayout *column = scroll->column();
    column->setContentsMargins(0, 10, 0, 40);

    column->addWidget(FeedbackTexts::caption(QStringLiteral("反馈类型（必填）")));
    column->addSpacing(12);
    m_types = new FeedBackTypeButtons(c->typeController);
    column->addWidget(m_types);
    column->addSpacing(20);

    m_content = new AiInputView(QString(), 6, c->contentController(), QStringLiteral("请输入六个字以上的反馈描述（必填）"),
                                [c = m_controller](const QString &text) {
                                    if (c)
                                        c->contentController.set(text);
                                });
    column->addWidget(m_content);
    column->addSpacing(20);

    m_picLabel = FeedbackTexts::caption(QString());
    column->addWidget(m_picLabel);
    column->addSpacing(12);
    m_grid = new SquareGrid(kGridColumns, kGridGap);
    column->addWidget(m_grid);
    column->addSpacing(20);

    m_contact = new AiInputView(QStringLiteral("联系方式（选填）"), 1, c->contactController(),
                                QStringLiteral("请输入手机号便于联系"), [c = m_controller](const QString &text) {
                                    if (c)
                                        c->contactController.set(text);
                                });
    column->addWidget(m_contact);
    column->addSpacing(40);

    m_submit = new NewAiBtnView([c = m_controller] {
        if (c)
            c->submit();
    }, QStringLiteral("提交反馈"), 56, NewAiBtnView::style(16, true), true, NewAiBtnView::kEnableColor);
    column->addWidget(m_submit);

    m_helpBlock = new QWidget;
    auto *help = new QVBoxLayout(m_helpBlock);
    help->setContentsMargins(0, 40, 0, 0);
    help->setSpacing(12);
    help->addWidget(FeedbackTexts::caption(QStringLiteral("常见问题")));
    m_helpBox = new QFrame;
    m_helpBox->setObjectName(QStringLiteral("helpBox"));
    m_helpBox->setStyleSheet(QStringLiteral("#helpBox { background: #292929; border-radius: 12px; }"));
    auto *rows = new QVBoxLayout(m_helpBox);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    help->addWidget(m_helpBox);
    column->addWidget(m_helpBlock);
    column->addStretch(1);

    // Draws the current values once; the listeners below redraw on later changes.
    _showPicCount();
    _showPictures();
    _showProblems();
    c->picList.listen(m_grid, [this] { _showPictures(); });
    c->picCount.listen(m_picLabel, [this] { _showPicCount(); });
    c->problemList.listen(m_helpBlock, [this] { _showProblems(); });
}

void FeedBackPage::_showPicCount()
{
    if (FeedBackController *c = m_controller)
        m_picLabel->setText(QStringLiteral("图片描述 %1/%2（选填）").arg(c->picCount()).arg(FeedBackController::kMostPictures));
}

void FeedBackPage::_showPictures()
{
    FeedBackController *c = m_controller;
    if (!c)
        return;
    std::vector<QWidget *> cells;
    // An empty path marks the add-image slot; any other path becomes a thumbnail whose delete
    // action carries its index. For example, ["a.png", ""] gives a thumbnail that deletes index 0,
    // followed by an add tile.
    for (qsizetype i = 0; i < c->picList.size(); ++i) {
        const QString &path = c->picList[i];
        if (path.isEmpty()) {
            cells.push_back(new AddImageTile([c = m_controller](const std::vector<KavriPickerResult> &files) {
                if (c)
                    c->selectImageFile(files);
            }));
        } else {
            cells.push_back(new AiPaintImageView(path, std::make_shared<Rx<bool>>(false), [c = m_controller, i] {
                if (c)
                    c->deleteImage(i);
            }));
        }
    }
    m_grid->setCells(cells);
}

void FeedBackPage::_showProblems()
{
    FeedBackController *c = m_controller;
    if (!c)
        return;
    // Removes the old rows and dividers. Hiding them clears them from view at once, while
    // deleteLater leaves destruction to the event loop instead of doing it inside this call.
    for (QWidget *old : m_helpBox->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        old->hide();
        old->deleteLater();
    }
    m_helpRows.clear();
    auto *rows = static_cast<QVBoxLayout *>(m_helpBox->layout());
    for (const ProblemModelEntity &problem : c->problemList) {
        // A divider goes before every row except the first. Three problems give row, divider, row,
        // divider, row.
        if (!m_helpRows.empty())
            rows->addWidget(FeedbackTexts::divider(m_helpBox));
        InkWell *row = helpRow(problem, m_helpBox);
        rows->addWidget(row);
        m_helpRows.push_back(row);
    }
    // While the list is empty, the whole block, caption included, is hidden.
    m_helpBlock->setVisible(!c->problemList.isEmpty());
}

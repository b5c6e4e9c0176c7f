/*
 * Builds the wizard page: a title bar with the two step labels centred over it, and a stacked body
 * holding the edit step (inside a scroll area) and the preview step. Both steps share the
 * registered FileDataSetEditController, whose step value picks the page and highlights its label.
 * The view follows that value by listening. Without a controller the page stays on the first step.
 */
#include "knowledge/view/add_data_set_view.h"

#include "base/navigator.h"
#include "base/registry.h"
#include "knowledge/file_data_set_edit_controller.h"
#include "knowledge/view/file_data_set_edit_view.h"
#include "knowledge/view/file_data_set_preview_part_view.h"
#include "ui/shell/ex_theme.h"
#include "ui/widgets/ai_title_view.h"
#include "ui/widgets/raised_card.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
QLabel *stepTitle(const QString &text)
{
    auto *l = new QLabel(text);
    // Plain text, so the label is never read as rich text.
    l->setTextFormat(Qt::PlainText);
    return l;
}
} // namespace

AddDataSetView::AddDataSetView(QWidget *parent)
    : QWidget(parent), m_controller(Registry::find<FileDataSetEditController>()),
      m_first(stepTitle(QStringLiteral("1 信息配置"))), m_second(stepTitle(QStringLiteral("2 分段预览"))),
      m_steps(new QStackedWidget), m_edit(new FileDataSetEditView(m_controller)),
      m_preview(new FileDataSetPreviewPartView(m_controller, [] { nav().back(); }))
{
    ExTheme::fill(this, ExTheme::pcHomeLeftMenuColor());
    auto *indicator = new QWidget;
    auto *indicatorRow = new QHBoxLayout(indicator);
    indicatorRow->setContentsMargins(0, 0, 0, 0);
    indicatorRow->setSpacing(50);
    indicatorRow->addWidget(m_first);
    indicatorRow->addWidget(m_second);
    // The indicator sits over the middle of the title bar, leaving its back arrow free.
    auto *title = new QWidget;
    auto *titleGrid = new QGridLayout(title);
    titleGrid->setContentsMargins(0, 0, 0, 0);
    titleGrid->addWidget(new AiTitleView(QString()), 0, 0);
    // Shares the title view's cell so the two overlap; only the indicator is centred.
    titleGrid->addWidget(indicator, 0, 0, Qt::AlignCenter);

    // Index 0 is the edit step and index 1 the preview; _syncStep relies on this order.
    m_steps->addWidget(transparentScroll(m_edit));
    m_steps->addWidget(m_preview);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(title);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(60, 10, 60, 30);
    body->addWidget(m_steps);
    // Stretch 1 gives the body all the height left under the title.
    column->addLayout(body, 1);

    if (m_controller)
        m_controller->step.listen(this, [this] { _syncStep(); });
    // The direct call shows the right step at once, before step ever changes.
    _syncStep();
}

void AddDataSetView::_syncStep()
{
    // Any step other than 1, such as 2 or -1, shows the first page.
    const int step = m_controller ? m_controller->step() : 0;
    // The caret does not follow into the other step: the stack would put it in that step's
    // first box (on step 2 the separators of a strategy perhaps not chosen).
    if (QWidget *focused = QApplication::focusWidget(); focused && m_steps->currentWidget()
                                                        && m_steps->currentWidget()->isAncestorOf(focused))
        focused->clearFocus();
    m_steps->setCurrentIndex(step == 1 ? 1 : 0);
    const auto style = [](bool current) {
        return QStringLiteral("background: transparent; font-size: 20px; font-weight: bold; color: %1;")
            .arg(current ? QStringLiteral("#0257f6") : QStringLiteral("rgba(170, 170, 170, 0.6)"));
    };
    // Exactly one label is highlighted: the second on step 1, the first otherwise.
    m_first->setStyleSheet(style(step != 1));
    m_second->setStyleSheet(style(step == 1));
}

FileDataSetEditController *AddDataSetView::controller() const { return m_controller; }

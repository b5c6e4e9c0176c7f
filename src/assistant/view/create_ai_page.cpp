/*
 * Builds the create-assistant form: a title row with a back button, then the name and preference
 * inputs and the create button. The form is a column at most 1000 wide, centred in a scroll area.
 * Both inputs write straight into CreateAiController's fields, and the button's enabled state
 * follows canCreate. The controller may be null, and each callback checks for it. Building the
 * page also asks the select controller to load the role templates when the setting holds none.
 */
#include "assistant/view/create_ai_page.h"

#include "assistant/create_ai_controller.h"
#include "assistant/select_ai_assistant_controller.h"
#include "base/navigator.h"
#include "base/registry.h"
#include "config/app_setting_model.h"
#include "ui/material_icons.h"
#include "ui/shell/ex_theme.h"
#include "ui/widgets/ai_input_view.h"
#include "ui/widgets/ink_well_icon.h"
#include "ui/widgets/new_ai_btn_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int kColumnWidth = 1000;
const QString kPreferenceHint = QStringLiteral(
    "示例：你是一个营养学专家，擅长根据个人的健康状况、饮食习惯以及目标提供个性化的饮食建议。你能够根据不同需求推荐科学的膳食方案，"
    "帮助用户改善饮食习惯，提升健康水平。");

// The label fills the row through the layout, so the title is centred across the full width. The
// back icon is placed by hand over it.
QWidget *titleRow(QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setFixedHeight(40);
    auto *back = new InkWellIcon(MaterialIcons::arrowBack, [] { nav().back(); }, 20, true, 6,
                                 QColor(0xFF292929), Qt::white, row);
    // The same 6 that is passed to the icon comes off its 15 px left offset, and the icon is
    // centred vertically in the 40 px row.
    back->move(15 - 6, (40 - back->sizeHint().height()) / 2);
    auto *title = new QLabel(QStringLiteral("创建智能体"), row);
    title->setStyleSheet(QStringLiteral("color: white; font-size: 17px; font-weight: bold; background: transparent;"));
    title->setAlignment(Qt::AlignCenter);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title);
    // The label was created after the icon and would cover it, so raising keeps the icon
    // clickable.
    back->raise();
    return row;
}
} // namespace

CreateAiPage::CreateAiPage(QWidget *parent) : QWidget(parent), m_controller(Registry::find<CreateAiController>())
{
    // The templates are not shown here, only made sure of.
    auto *setting = AppSettingModel::current();
    // Loads only when the list is empty, so coming back to the page does not fetch again.
    if (setting && setting->roleTempList.size() == 0) {
        if (auto *select = Registry::find<SelectAiAssistantController>())
            select->getRoleTempList();
    }
    ExTheme::fill(this, ExTheme::pcHomeLeftMenuColor());
    CreateAiController *c = m_controller;

    AiInputOptions nameOptions;
    nameOptions.isNeedClearIcon = true;
    // The fields start from the controller's current values, so earlier input shows again.
    m_name = new AiInputView(QStringLiteral("角色名称"), 1, c ? c->nameController() : QString(),
                             QStringLiteral("示例：健康饮食助手"), {}, nameOptions);
    // Every change, the clear icon's too, reaches the controller.
    connect(m_name->lineEdit(), &QLineEdit::textChanged, this, [c = m_controller](const QString &text) {
        if (c)
            c->nameController.set(text);
    });
    m_preference = new AiInputView(QStringLiteral("角色设定"), 15, c ? c->preferenceController() : QString(),
                                   kPreferenceHint, [c = m_controller](const QString &text) {
                                       if (c)
                                           c->preferenceController.set(text);
                                   });
    // The disabled colour is the enabled colour at half opacity.
    QColor unable = NewAiBtnView::kEnableColor;
    unable.setAlphaF(0.5);
    m_create = new NewAiBtnView([c = m_controller] {
        if (c)
            c->createAi2();
    }, QStringLiteral("创建智能体"), 56, NewAiBtnView::style(14, true), c && c->canCreate(), unable);
    if (c) {
        // The listener is tied to the button's lifetime and keeps its enabled state matching
        // canCreate.
        c->canCreate.listen(m_create, [this, c] { m_create->setIsEnable(c->canCreate()); });
    }

    auto *column = new QWidget;
    // 1000 wide where the window allows, narrower in a narrower one.
    column->setMaximumWidth(kColumnWidth);
    auto *fields = new QVBoxLayout(column);
    fields->setContentsMargins(0, 20, 0, 30);
    fields->setSpacing(0);
    fields->addWidget(m_name);
    fields->addSpacing(20);
    fields->addWidget(m_preference);
    fields->addSpacing(48);
    fields->addWidget(m_create);
    fields->addStretch(1); // spare height stays below the column, not in its gaps

    auto *holder = new QWidget;
    auto *centre = new QHBoxLayout(holder);
    centre->setContentsMargins(0, 0, 0, 0);
    // The column takes all up to its width; the margins share what is left.
    centre->addStretch(1);
    centre->addWidget(column, kColumnWidth);
    centre->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll->setWidget(holder);

    auto *page = new QVBoxLayout(this);
    // The 10 px top margin plus the 10 px spacing below the title row keep it apart from the page
    // edge and the form.
    page->setContentsMargins(0, 10, 0, 0);
    page->setSpacing(0);
    page->addWidget(titleRow(this));
    page->addSpacing(10);
    page->addWidget(scroll, 1);
}

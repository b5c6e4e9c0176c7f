/*
 * Builds the role-training screen: a title bar with back and publish, then a stacked body that
 * shows a blank page, the scrolling form or a failure message, depending on the controller's draft
 * state. The view registers its own controller and looks up the host that can close it. It listens
 * to the controller's reactive values, so the draft state, the publish button, the linked datasets
 * and the four text boxes follow the controller, while each edit in a box goes back through the
 * controller's change handlers. A scroll position passed to restoreScroll is held until the form
 * is tall enough to reach it.
 */
#include "assistant/view/new_home_chat_drawer_role_setting_view.h"

#include "assistant/new_home_chat_drawer_role_setting_controller.h"
#include "assistant/role_settings_host.h"
#include "assistant/view/ai_reply_drop_view.h"
#include "assistant/view/related_data_set_small_item_view.h"
#include "assistant/view/related_dataset_dialog_widget.h"
#include "base/registry.h"
#include "ui/material_icons.h"
#include "ui/shell/ex_theme.h"
#include "ui/widgets/ai_input_view.h"
#include "ui/widgets/ink_well_icon.h"
#include "ui/widgets/new_ai_btn_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
// Pixel sizes for the layout: the title bar height, the form's side margin and spacing, the height
// of the row of four drop-downs, the fixed height of the dataset box, and the chip grid's gap and
// column count.
constexpr int kTitleBar = 56;
constexpr int kSide = 20;
constexpr int kGap = 20;
constexpr int kDropRow = 90;
constexpr int kDatasetBox = 200;
constexpr int kChipGap = 8;
constexpr int kChipColumns = 3;
const QColor kBoxFill(0x29, 0x29, 0x29);
const QColor kDisabledText(0x76, 0x76, 0x76);

// The rounded ground of the linked knowledge bases.
class DatasetBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Fills the whole widget with a rounded rectangle of radius 20 in the box colour. Antialiasing
    // keeps the corners smooth.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), 20, 20);
        p.fillPath(box, kBoxFill);
    }
};

// Makes a frameless scroll area that scrolls only vertically. Its viewport and content are
// transparent, so the parent's fill shows through. Being widget-resizable lets the content follow
// the viewport width. Both the form and the chip grid use it, and the chip grid turns resizing off
// again.
QScrollArea *transparentScroll(QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    return scroll;
}
} // namespace

// Registry::put creates and registers the controller, and Registry::find looks up the host. Both
// are held in QPointer, so every later use checks them for null.
NewHomeChatDrawerRoleSettingView::NewHomeChatDrawerRoleSettingView(QWidget *parent)
    : QWidget(parent), m_controller(Registry::put(new NewHomeChatDrawerRoleSettingController)),
      m_host(Registry::find<RoleSettingsHost>())
{
    ExTheme::fill(this, ExTheme::pcHomeLeftMenuColor());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_buildTitleBar());

    auto *body = new QWidget(this);
    // The page order comes from the addWidget calls below: index 0 is the blank page, 1 is the
    // form and 2 is the failure label. _syncState chooses a page by these indexes.
    m_stack = new QStackedLayout(body);
    m_failed = new QLabel(QStringLiteral("角色信息加载失败，请返回后重试"), body);
    m_failed->setAlignment(Qt::AlignCenter);
    m_failed->setStyleSheet(QStringLiteral("color: #c4c4c4; font-size: 14px; background: transparent;"));
    m_formScroll = transparentScroll(body);
    m_formScroll->setWidget(_buildForm());
    // rangeChanged fires whenever the form's height changes. A pending restore is therefore
    // retried each time the content grows, until the target can be reached.
    connect(m_formScroll->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            &NewHomeChatDrawerRoleSettingView::_applyRestoredScroll);
    // Once the user scrolls, the place to come back to is theirs.
    connect(m_formScroll->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { m_restoredScroll = -1; });
    m_stack->addWidget(new QWidget(body)); // nothing while no draft is there
    m_stack->addWidget(m_formScroll);
    m_stack->addWidget(m_failed);
    column->addWidget(body, 1);

    // Without a controller no listeners are attached. The first syncs below then show the blank
    // page, a disabled publish button and the link button.
    if (m_controller) {
        m_controller->draftState.listen(this, [this] { _syncState(); });
        m_controller->hasUnpublishedChanges.listen(this, [this] { _syncPublish(); });
        m_controller->linkedDatasets.listen(this, [this] { _rebuildDatasets(); });
        // Copies the controller's text into the box only when the two differ. A change that
        // started in the box and came back through the controller therefore does not set the text
        // again and disturb the typing.
        const auto follow = [](const Rx<QString> &source, AiInputView *input) {
            source.listen(input, [&source, input] {
                if (input->text() != source())
                    input->setText(source());
            });
        };
        follow(m_controller->nameController, m_name);
        follow(m_controller->briefIntroController, m_briefIntro);
        follow(m_controller->promptController, m_prompt);
        follow(m_controller->introController, m_intro);
    }
    // These run once here so the screen is right before any reactive value changes.
    _syncState();
    _syncPublish();
    _rebuildDatasets();
}

// The back icon asks the host to close the settings only if the host still exists. Publish calls
// publishRoleInfo only while there are unpublished changes, so a click on the greyed button does
// nothing.
QWidget *NewHomeChatDrawerRoleSettingView::_buildTitleBar()
{
    auto *bar = new QWidget(this);
    bar->setFixedHeight(kTitleBar);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(8);
    m_back = new InkWellIcon(MaterialIcons::arrowBack, [this] {
        if (m_host)
            m_host->closeSettings();
    }, 16, false, 0, Qt::transparent, Qt::white, bar);
    m_back->setCursor(Qt::PointingHandCursor);
    auto *title = new QLabel(QStringLiteral("角色训练"), bar);
    title->setStyleSheet(QStringLiteral("color: #f4f4f4; font-size: 14px; background: transparent;"));
    m_publish = new NewAiBtnView([this] {
        if (m_controller && m_controller->hasUnpublishedChanges())
            m_controller->publishRoleInfo();
    }, QStringLiteral("发布"), 32, NewAiBtnView::style(12, false), false, kBoxFill, bar);
    m_publish->setFixedWidth(56);
    row->addWidget(m_back);
    row->addWidget(title, 1);
    row->addWidget(m_publish);
    return bar;
}

// Builds the four text boxes from the controller's current values, then the row of drop-downs and
// the dataset box. m_form has no parent here because the scroll area takes it through setWidget.
QWidget *NewHomeChatDrawerRoleSettingView::_buildForm()
{
    m_form = new QWidget;
    auto *column = new QVBoxLayout(m_form);
    column->setContentsMargins(kSide, kGap, kSide, kGap);
    column->setSpacing(kGap);
    auto *c = m_controller.data();
    // Turns a controller member-function pointer into a text callback. The callback skips the call
    // when the form was built without a controller.
    const auto edit = [c](void (NewHomeChatDrawerRoleSettingController::*handler)(const QString &)) {
        return [c, handler](const QString &text) {
            if (c)
                (c->*handler)(text);
        };
    };
    m_name = new AiInputView(QStringLiteral("角色名称"), 1, c ? c->nameController() : QString(), QStringLiteral("请输入名字"),
                             edit(&NewHomeChatDrawerRoleSettingController::onNameChanged), {}, m_form);
    m_briefIntro = new AiInputView(QStringLiteral("角色简介"), 2, c ? c->briefIntroController() : QString(),
                                   QStringLiteral("请输入角色简介"),
                                   edit(&NewHomeChatDrawerRoleSettingController::onBriefIntroChanged), {}, m_form);
    m_prompt = new AiInputView(QStringLiteral("角色设定"), 15, c ? c->promptController() : QString(),
                               QStringLiteral("请输入角色设定"),
                               edit(&NewHomeChatDrawerRoleSettingController::onPromptChanged), {}, m_form);
    m_intro = new AiInputView(QStringLiteral("对话开场白"), 5, c ? c->introController() : QString(),
                              QStringLiteral("请输入对话开场白"),
                              edit(&NewHomeChatDrawerRoleSettingController::onIntroChanged), {}, m_form);
    for (AiInputView *input : {m_name, m_briefIntro, m_prompt, m_intro})
        column->addWidget(input);

    auto *drops = new QWidget(m_form);
    drops->setFixedHeight(kDropRow);
    auto *row = new QHBoxLayout(drops);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // The drop-downs exist only when there is a controller. Without one, the row stays empty at
    // its fixed height. Each drop-down shows the controller's current value and open flag, and
    // writes a new choice back through the matching setter.
    if (c) {
        m_drops << AiReplyDropView::of<AiDialogueModeEnum>(QStringLiteral("对话模式"), c->curDialogueMode, c->dialogueModeOpen,
                                                           [c](auto v) { c->setCurDialogueMode(v); }, drops)
                << AiReplyDropView::of<AiReplyStyleEnum>(QStringLiteral("回复风格"), c->curReplyStyle, c->replyStyleOpen,
                                                         [c](auto v) { c->setCurReplyStyle(v); }, drops)
                << AiReplyDropView::of<AiReplyLanguageEnum>(QStringLiteral("回复语种"), c->curReplyLanguage,
                                                            c->replyLanguageOpen, [c](auto v) { c->setCurReplyLanguage(v); }, drops)
                << AiReplyDropView::of<AiReplyAccuracyEnum>(QStringLiteral("回复多样性"), c->curReplyAccuracy,
                                                            c->replyAccuracyOpen, [c](auto v) { c->setCurReplyAccuracy(v); }, drops);
    }
    for (AiReplyDropView *drop : std::as_const(m_drops))
        row->addWidget(drop, 1);
    column->addWidget(drops);

    auto *label = new QLabel(QStringLiteral("关联知识库"), m_form);
    label->setStyleSheet(QStringLiteral("color: #c4c4c4; font-size: 14px; background: transparent;"));
    column->addWidget(label);
    m_datasetBox = new DatasetBox(m_form);
    m_datasetBox->setFixedHeight(kDatasetBox);
    // The box gets an empty layout with no margins. _rebuildDatasets puts exactly one content
    // widget into it at a time.
    new QVBoxLayout(m_datasetBox);
    m_datasetBox->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_datasetBox);
    column->addStretch(1);
    return m_form;
}

void NewHomeChatDrawerRoleSettingView::_syncState()
{
    using State = NewHomeChatDrawerRoleSettingController::DraftState;
    // With no controller the state counts as none, which selects the blank page.
    const State state = m_controller ? m_controller->draftState() : State::none;
    // Only a loaded draft can be edited: nothing typed can go to another draft.
    m_stack->setCurrentIndex(state == State::loaded ? 1 : state == State::failed ? 2 : 0);
}

// Enablement, text colour and cursor all follow hasUnpublishedChanges, so the button both looks
// and acts disabled when there is nothing to publish.
void NewHomeChatDrawerRoleSettingView::_syncPublish()
{
    const bool enabled = m_controller && m_controller->hasUnpublishedChanges();
    m_publish->setIsEnable(enabled);
    m_publish->setTextStyle(NewAiBtnView::style(12, false, enabled ? QColor(Qt::white) : kDisabledText));
    m_publish->setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// Replaces the whole content of the box on every change to linkedDatasets. deleteLater waits for
// the event loop, so the old content survives until the current event has finished. That event may
// be a remove tap from one of its own chips.
void NewHomeChatDrawerRoleSettingView::_rebuildDatasets()
{
    if (m_datasetContent)
        m_datasetContent->deleteLater();
    // Clearing this first makes chips() and any queued _layoutChips ignore the old grid, which is
    // still alive until it is deleted.
    m_chipScroll = nullptr;
    auto *content = new QWidget(m_datasetBox);
    m_datasetContent = content;
    auto *column = new QVBoxLayout(content);
    const auto open = [this] { _openLinkDialog(); };
    // With no links, one vertical button "关联您创建的数据集" is centred in the box. Otherwise a 120x40
    // "添加数据集" button sits on the left above a scrolling grid of chips.
    if (!m_controller || m_controller->linkedDatasets.isEmpty()) {
        InkWellIconTextOptions options;
        options.isHor = false;
        options.fontSize = 14;
        options.iconSize = 24;
        auto *button = new InkWellIconTextBtn(MaterialIcons::libraryAdd, QStringLiteral("关联您创建的数据集"), open, options, content);
        button->setCursor(Qt::PointingHandCursor);
        m_linkButton = button;
        column->addWidget(button, 0, Qt::AlignCenter);
    } else {
        column->setContentsMargins(8, 8, 8, 8);
        column->setSpacing(8);
        InkWellIconTextOptions options;
        options.fontSize = 14;
        options.iconSize = 18;
        auto *button = new InkWellIconTextBtn(MaterialIcons::libraryAdd, QStringLiteral("添加数据集"), open, options, content);
        button->setFixedSize(120, 40);
        button->setCursor(Qt::PointingHandCursor);
        m_linkButton = button;
        column->addWidget(button, 0, Qt::AlignLeft);
        m_chipScroll = transparentScroll(content);
        auto *grid = new QWidget;
        for (const auto &record : m_controller->linkedDatasets) {
            // Each chip's remove callback holds its own guarded pointer, so a remove after the
            // controller is gone does nothing.
            QPointer<NewHomeChatDrawerRoleSettingController> c = m_controller;
            new RelatedDatasetSmallItemView(record, [c](const auto &r) {
                if (c)
                    c->deleteDataset(r);
            }, grid);
        }
        m_chipScroll->setWidget(grid);
        // The grid's size is set by hand in _layoutChips, not by the scroll area.
        m_chipScroll->setWidgetResizable(false);
        column->addWidget(m_chipScroll, 1);
    }
    m_datasetBox->layout()->addWidget(content);
    content->show();
    // The chips' scroll area has its width only once laid out.
    QMetaObject::invokeMethod(this, [this] { _layoutChips(); }, Qt::QueuedConnection);
}

// Places the chips in three columns by hand. For example, with a 400-wide viewport: cellWidth =
// (400-16)/3 = 128. A 1140-wide window gives aspect 1140/3/190 = 2.0, so cellHeight = 64. The
// fifth chip (i=4) lands at row 1, column 1, which is x 136, y 72. Five chips make 2 rows, and the
// grid is 2*64+8 = 136 tall.
void NewHomeChatDrawerRoleSettingView::_layoutChips()
{
    if (!m_chipScroll || !m_chipScroll->widget())
        return;
    QWidget *grid = m_chipScroll->widget();
    const int width = std::max(0, m_chipScroll->viewport()->width());
    // The floors of 1 here, and of 0.1 on the aspect, keep the sizes positive and avoid a division
    // by zero when the viewport or window has no width yet.
    const int cellWidth = std::max(1, (width - kChipGap * (kChipColumns - 1)) / kChipColumns);
    const qreal aspect = std::max(0.1, window()->width() / 3.0 / 190.0);
    const int cellHeight = std::max(1, qRound(cellWidth / aspect));
    const QList<RelatedDatasetSmallItemView *> items = chips();
    for (qsizetype i = 0; i < items.size(); ++i) {
        const int r = int(i) / kChipColumns, col = int(i) % kChipColumns;
        items[i]->setGeometry(col * (cellWidth + kChipGap), r * (cellHeight + kChipGap), cellWidth, cellHeight);
        items[i]->show();
    }
    // Ceiling division gives the number of rows. With no chips, rows is 0 and the height
    // expression gives -8, which the max clamps to 0.
    const int rows = int((items.size() + kChipColumns - 1) / kChipColumns);
    grid->resize(width, std::max(0, rows * cellHeight + (rows - 1) * kChipGap));
}

QList<RelatedDatasetSmallItemView *> NewHomeChatDrawerRoleSettingView::chips() const
{
    // Returns an empty list while no chip grid exists. Otherwise it returns only the grid's direct
    // chip children.
    if (!m_chipScroll || !m_chipScroll->widget())
        return {};
    return m_chipScroll->widget()->findChildren<RelatedDatasetSmallItemView *>(Qt::FindDirectChildrenOnly);
}

void NewHomeChatDrawerRoleSettingView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The relayout is queued so the chips follow the new width once the layouts have settled. It
    // also follows the window width, because the cell aspect is derived from it.
    QMetaObject::invokeMethod(this, [this] { _layoutChips(); }, Qt::QueuedConnection);
}

// Stores the target and tries it at once. If the form is still too short, the value stays pending
// until a later range change reaches it, or until the user scrolls, which clears it.
void NewHomeChatDrawerRoleSettingView::restoreScroll(int value)
{
    m_restoredScroll = value;
    _applyRestoredScroll();
}

void NewHomeChatDrawerRoleSettingView::_applyRestoredScroll()
{
    if (m_restoredScroll < 0)
        return;
    QScrollBar *bar = m_formScroll->verticalScrollBar();
    bar->setValue(m_restoredScroll);
    // QScrollBar clamps setValue to its range, so equality means the target was reached. For
    // example, a target of 600 with a maximum of 400 leaves the value at 400, and the restore
    // keeps waiting.
    if (bar->value() == m_restoredScroll)
        m_restoredScroll = -1;
}

// Opens the link dialog with the currently linked ids preselected. The confirmed list goes to
// setLinkedDatasets only if the controller still exists when the dialog confirms.
void NewHomeChatDrawerRoleSettingView::_openLinkDialog()
{
    if (!m_controller)
        return;
    QPointer<NewHomeChatDrawerRoleSettingController> c = m_controller;
    RelatedDatasetDialogWidget::open(m_controller->getDatasetIds(), [c](const DataSetList &chosen) {
        if (c)
            c->setLinkedDatasets(chosen);
    });
}

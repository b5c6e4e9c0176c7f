/*
 * Builds the painting editor panel from a NewPainEditController. It has a scrolling settings
 * column (ratio chips, style tiles, base images, and an advanced toggle with six drop-down
 * choices), the prompt input with a length counter, and the generate and shorten buttons with a
 * help icon. Taps call the controller, and the widgets follow it back by listening to its reactive
 * values: the chosen ratio and style, advanced visibility, prompt text and length, and whether a
 * prompt exists. The chip and tile vectors keep the order of their enums' values(), which
 * _syncChoices needs to match them by index. After each show, the rows scroll to the chosen
 * values.
 */
#include "paint/view/paint_tab_widget.h"

#include "paint/new_pain_edit_controller.h"
#include "paint/view/ai_paint_base_image_view.h"
#include "paint/view/ai_paint_drop_view.h"
#include "paint/view/paint_editor_look.h"
#include "paint/view/paint_option_tiles.h"
#include "paint/view/paint_section_title.h"
#include "ui/material_icons.h"
#include "ui/widgets/ai_input_view.h"
#include "ui/widgets/new_ai_btn_view.h"
#include "ui/widgets/raised_card.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The fixed width of the shorten button; the generate button takes the rest of the row.
constexpr int kShortenWidth = 110;

const QString kOtherOptions = QStringLiteral(
    "其他参数：\n1 --no 忽略 --no car 图中不出现车\n2 --seed 可先获取种子 --seed 123456\n"
    "3 --chaos 10 混合(范围：0-100)\n4 --tile 碎片化\n5 --sref 图片url 生成风格一致的图像");

// The outline of a ratio chip: long side 24, in the value's proportions.
QSizeF outlineOf(double aspect) { return aspect >= 1 ? QSizeF(24, 24 / aspect) : QSizeF(24 * aspect, 24); }

// The row "高级选项" with its chevron; a tap anywhere on it toggles the advanced options.
class AdvancedToggleRow : public InkWell
{
public:
    // A tap toggles the controller's flag. The row keeps a reference to that flag, so the flag
    // must outlive the row. The listener mirrors each change into the checked state and repaints
    // the chevron, whichever side made the change.
    AdvancedToggleRow(Rx<bool> &showAdvanced, QWidget *parent)
        : InkWell([&showAdvanced] { showAdvanced.set(!showAdvanced()); }, parent), m_showAdvanced(showAdvanced)
    {
        setFixedHeight(32);
        setCursor(Qt::PointingHandCursor);
        setLabel(QStringLiteral("高级选项"));
        setAccessibleRole(QAccessible::CheckBox);
        setChecked(showAdvanced());
        showAdvanced.listen(this, [this] {
            setChecked(m_showAdvanced());
            update();
        });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QFont f = font();
        f.setPixelSize(14);
        p.setFont(f);
        p.setPen(QColor(0xAA, 0xAA, 0xAA));
        // The chevron is placed 4 px after the measured title and centred vertically: in the 32 px
        // row its 20 px square starts at y = 6.
        const int textWidth = QFontMetrics(f).horizontalAdvance(QStringLiteral("高级选项"));
        p.drawText(QRect(0, 0, textWidth, height()), Qt::AlignVCenter, QStringLiteral("高级选项"));
        MaterialIcons::draw(p, QRectF(textWidth + 4, (height() - 20) / 2.0, 20, 20),
                            m_showAdvanced() ? MaterialIcons::keyboardArrowUp : MaterialIcons::keyboardArrowDown,
                            QColor(0xAA, 0xAA, 0xAA));
    }

private:
    Rx<bool> &m_showAdvanced;
};
} // namespace

PaintTabWidget::PaintTabWidget(NewPainEditController *controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 10, 20, 20);
    column->setSpacing(12);
    // Only the settings scroll; the prompt box and the buttons stay at the bottom.
    column->addWidget(transparentScroll(_buildSettings()), 1);
    column->addWidget(_buildPromptBox());
    column->addWidget(_buildButtons());
    // One sync runs first, so the tiles show the current choice before any change notifies.
    _syncChoices();
    controller->curRatio.listen(this, [this] { _syncChoices(); });
    controller->curStyleMode.listen(this, [this] { _syncChoices(); });
}

QWidget *PaintTabWidget::_buildSettings()
{
    auto *settings = new QWidget;
    auto *column = new QVBoxLayout(settings);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    column->addWidget(new PaintSectionTitle(QStringLiteral("比例"), {}, PaintHelpIcon::Side::above, settings));
    std::vector<QWidget *> chips;
    for (const AiPaintRadioModeEnum *ratio : AiPaintRadioModeEnum::values()) {
        // Each closure holds its enum pointer, so a tap selects exactly that ratio in the
        // controller. The selected look comes back through curRatio's listener.
        auto *chip = new PaintRatioChip(ratio->getStr(), outlineOf(ratio->aspect()),
                                        [this, ratio] { m_controller->selectImgRatio(ratio); });
        m_ratioChips.push_back(chip);
        chips.push_back(chip);
    }
    m_ratioRow = new PaintTileRow(chips, settings);
    column->addWidget(m_ratioRow);

    column->addWidget(new PaintSectionTitle(QStringLiteral("风格"), {}, PaintHelpIcon::Side::above, settings));
    std::vector<QWidget *> tiles;
    for (const AiPaintStyleModeEnum *style : AiPaintStyleModeEnum::values()) {
        auto *tile = new PaintStyleTile(style->picture(), style->getStr(),
                                        [this, style] { m_controller->setCurStyleMode(style); });
        m_styleTiles.push_back(tile);
        tiles.push_back(tile);
    }
    m_styleRow = new PaintTileRow(tiles, settings);
    column->addWidget(m_styleRow);

    m_baseImages = new AiPaintBaseImageView(m_controller, settings);
    column->addWidget(m_baseImages);

    m_advancedRow = new AdvancedToggleRow(m_controller->showAdvanced, settings);
    column->addWidget(m_advancedRow);
    m_advanced = _buildAdvanced();
    // The advanced box is parented to the settings column; its visibility follows showAdvanced
    // from the start and on each change.
    m_advanced->setParent(settings);
    column->addWidget(m_advanced);
    m_advanced->setVisible(m_controller->showAdvanced());
    m_controller->showAdvanced.listen(this, [this] { m_advanced->setVisible(m_controller->showAdvanced()); });
    column->addStretch();
    return settings;
}

QWidget *PaintTabWidget::_buildAdvanced()
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // The drop-view closures capture this raw controller pointer rather than `this`.
    NewPainEditController *c = m_controller;
    // Each drop view is bound to one controller value, its menu-open flag, a setter and a clearer,
    // and they are laid out in the order listed.
    m_dropViews = {
        makeAiPaintDropView<AiPaintAngleModeEnum>(
            QStringLiteral("视角"), c->curAngleMode, c->angleMenuOpen,
            [c](const AiPaintAngleModeEnum *v) { c->setCurAngleMode(v); }, [c] { c->clearCurAngleMode(); }, box),
        makeAiPaintDropView<AiPaintPeopleShotModeEnum>(
            QStringLiteral("人物镜头"), c->curPeopleShotMode, c->peopleShotMenuOpen,
            [c](const AiPaintPeopleShotModeEnum *v) { c->setCurPeopleShotMode(v); },
            [c] { c->clearCurPeopleShotMode(); }, box),
        makeAiPaintDropView<AiPaintLightModeEnum>(
            QStringLiteral("灯光"), c->curLightMode, c->lightMenuOpen,
            [c](const AiPaintLightModeEnum *v) { c->setLightMode(v); }, [c] { c->clearLightMode(); }, box),
        makeAiPaintDropView<AiPaintQualityModeEnum>(
            QStringLiteral("画质"), c->curQualityMode, c->qualityMenuOpen,
            [c](const AiPaintQualityModeEnum *v) { c->setQualityMode(v); }, [c] { c->clearQualityMode(); }, box),
        makeAiPaintDropView<AiPaintArtModeEnum>(
            QStringLiteral("艺术程度"), c->curArtMode, c->artMenuOpen,
            [c](const AiPaintArtModeEnum *v) { c->setCurArtMode(v); }, [c] { c->clearCurArtMode(); }, box),
        makeAiPaintDropView<AiPaintVerModeEnum>(
            QStringLiteral("模型版本"), c->curVerMode, c->verMenuOpen,
            [c](const AiPaintVerModeEnum *v) { c->setCurVerMode(v); }, [c] { c->clearCurVerMode(); }, box),
    };
    for (AiPaintDropView *drop : m_dropViews)
        column->addWidget(drop);
    return box;
}

QWidget *PaintTabWidget::_buildPromptBox()
{
    auto *box = new QWidget(this);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    AiInputOptions options;
    options.maxLength = NewPainEditController::kMaxPromptLength;
    options.isNeedClearIcon = true;
    options.contentPadding = QMargins(12, 12, 12, 24);
    // The input starts from the controller's current prompt and writes every edit back to it.
    m_prompt = new AiInputView(QString(), 3, m_controller->promptController(), QStringLiteral("描述你想要创作的内容..."),
                               [this](const QString &text) { m_controller->promptController.set(text); }, options,
                               box);
    m_controller->promptController.listen(this, [this] {
        // The text is set only when it differs, so an edit the input itself wrote back is not set
        // on it again.
        if (m_prompt->text() != m_controller->promptController())
            m_prompt->setText(m_controller->promptController());
    });
    grid->addWidget(m_prompt, 0, 0);
    m_counter = new QLabel(box);
    m_counter->setTextFormat(Qt::PlainText);
    QPalette palette = m_counter->palette();
    palette.setColor(QPalette::WindowText, QColor(0x88, 0x88, 0x88));
    m_counter->setPalette(palette);
    QFont font = m_counter->font();
    font.setPixelSize(12);
    m_counter->setFont(font);
    m_counter->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The counter shares the input's grid cell, aligned to the bottom-right. The input's 24 px
    // bottom padding leaves room for it, and it ignores the mouse so clicks reach the input
    // beneath.
    grid->addWidget(m_counter, 0, 0, Qt::AlignRight | Qt::AlignBottom);
    grid->setAlignment(m_counter, Qt::AlignRight | Qt::AlignBottom);
    const auto syncCounter = [this] {
        // A 15-character prompt shows as 15/2000.
        m_counter->setText(QString::number(m_controller->promptLength()) + QStringLiteral("/2000"));
    };
    syncCounter();
    m_controller->promptLength.listen(this, syncCounter);
    m_counter->setContentsMargins(0, 0, 12, 6);
    return box;
}

QWidget *PaintTabWidget::_buildButtons()
{
    auto *box = new QWidget(this);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // Both buttons start enabled or disabled from hasPrompt and follow it through the listener
    // below.
    const bool has = m_controller->hasPrompt();
    m_imagine = new NewAiBtnView([this] { m_controller->sendImageCode(); }, QStringLiteral("生成图片"), PaintEditorLook::kButtonHeight,
                                 NewAiBtnView::style(14, true), has, PaintEditorLook::unableColor(), box);
    m_shorten = new NewAiBtnView([this] {
        // The shorten action checks hasPrompt again at the moment of the tap.
        if (m_controller->hasPrompt())
            m_controller->sendShortenInfo();
    }, QStringLiteral("优化提示"), PaintEditorLook::kButtonHeight, NewAiBtnView::style(14, true), has, PaintEditorLook::unableColor(), box);
    m_shorten->setFixedWidth(kShortenWidth);
    m_help = new PaintHelpIcon(kOtherOptions, PaintHelpIcon::Side::below, box);
    row->addWidget(m_imagine, 1);
    row->addWidget(m_shorten);
    row->addWidget(m_help);
    m_controller->hasPrompt.listen(this, [this] {
        m_imagine->setIsEnable(m_controller->hasPrompt());
        m_shorten->setIsEnable(m_controller->hasPrompt());
    });
    return box;
}

void PaintTabWidget::_syncChoices()
{
    for (size_t i = 0; i < m_ratioChips.size(); ++i)
        m_ratioChips[i]->setSelected(m_controller->curRatio() == AiPaintRadioModeEnum::values()[i]);
    for (size_t i = 0; i < m_styleTiles.size(); ++i)
        m_styleTiles[i]->setSelected(m_controller->curStyleMode() == AiPaintStyleModeEnum::values()[i]);
}

void PaintTabWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Right after the frame that lays the rows out, a chosen value is brought into view.
    QTimer::singleShot(0, this, [this] { _bringChoicesIntoView(); });
}

void PaintTabWidget::_bringChoicesIntoView()
{
    // A null ratio or style leaves its row where it is. Otherwise the row scrolls to the value's
    // index, which matches its tile's position because both follow the same values() order.
    if (const AiPaintRadioModeEnum *ratio = m_controller->curRatio())
        m_ratioRow->jumpToIndex(ratio->index());
    if (const AiPaintStyleModeEnum *style = m_controller->curStyleMode())
        m_styleRow->jumpToIndex(style->index());
}

/*
 * Builds the segmenting step of the dataset wizard: a strategy panel with two radio-like options
 * beside a preview panel that shows segment cards or an empty note. The custom option holds the
 * separator, maximum-length and remove-spaces inputs. Every input is a thin front for
 * FileDataSetEditController: taps call chooseStrategy, previewPart or createDataSet, or set step
 * back to 0. The text boxes are bound to the controller's text controllers, and listeners on its
 * strategy flags, removeSpaces and previewSegments push changes back. With a null controller the
 * widgets are still laid out, but nothing is bound.
 */
#include "knowledge/view/file_data_set_preview_part_view.h"

#include "knowledge/file_data_set_edit_controller.h"
#include "knowledge/view/dataset_empty_view.h"
#include "knowledge/view/file_part_preview_item_view.h"
#include "knowledge/view/wizard_widgets.h"
#include "ui/material_icons.h"
#include "ui/widgets/focus_ring.h"
#include "ui/widgets/ink_well.h"
#include "ui/widgets/new_ai_btn_view.h"
#include "ui/widgets/raised_card.h"
#include "ui/widgets/text_box_binding.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace WizardWidgets;

namespace {
// A strategy option: a 24 × 24 check mark and its title; the custom one holds its boxes.
class StrategyOption : public InkWell
{
public:
    // The top margin of 54 keeps the body below the painted mark and title, which span y 16 to 40.
    // The minimum height of 56 fits that row alone when the body is empty.
    StrategyOption(const QString &title, std::function<void()> onTap) : InkWell(std::move(onTap)), m_title(title)
    {
        setCursor(Qt::PointingHandCursor);
        setAccessibleRole(QAccessible::RadioButton);
        setLabel(title);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(16, 54, 16, 16);
        column->setSpacing(12);
        m_body = column;
        setMinimumHeight(56);
    }
    QVBoxLayout *body() const { return m_body; }
    void setChosen(bool chosen)
    {
        m_chosen = chosen;
        setChecked(chosen); // a reader hears which strategy is on
        update();
    }
    bool isChosen() const { return m_chosen; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        // Insetting by half a pixel puts the 1-pixel border stroke on pixel centres inside the
        // widget, so its edges are not clipped.
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        p.fillPath(box, QColor(0x1f, 0x1f, 0x1f));
        p.setPen(m_chosen ? QColor(0x02, 0x57, 0xF6) : QColor(0x3a, 0x3a, 0x3a));
        p.drawPath(box);
        // The title starts at x 52, 12 to the right of the 24-wide mark at x 16, and takes the
        // rest of the width less 8.
        paintCheckMark(p, QRectF(16, 16, 24, 24), m_chosen);
        QFont f = font();
        f.setPixelSize(16);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(52, 16, width() - 60, 24), Qt::AlignLeft | Qt::AlignVCenter, m_title);
    }

private:
    QString m_title;
    QVBoxLayout *m_body;
    bool m_chosen = false;
};

// A label followed by an input that takes all the remaining width.
QHBoxLayout *boxRow(const QString &title, QWidget *box)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(label(title, 14));
    row->addWidget(box, 1);
    return row;
}
} // namespace

// The three step buttons are made in the initializer list. Each lambda checks m_controller because
// the QPointer becomes null if the controller is destroyed.
FileDataSetPreviewPartView::FileDataSetPreviewPartView(FileDataSetEditController *controller,
                                                       std::function<void()> onDone, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_separator(new QLineEdit), m_maxLength(new QLineEdit),
      m_removeSpaces(new QCheckBox),
      m_preview(stepButton(QStringLiteral("确定并预览"), [this] {
          if (m_controller)
              m_controller->previewPart();
      }, 0)),
      m_back(stepButton(QStringLiteral("上一步"), [this] {
          if (m_controller)
              m_controller->step.set(0);
      })),
      m_finish(stepButton(QStringLiteral("确定"), [this, onDone] {
          if (m_controller)
              m_controller->createDataSet(onDone);
      }))
{
    // The options only report the tap; the mark changes when the controller's flags come back
    // through syncStrategy.
    m_autoOption = new StrategyOption(QStringLiteral("智能分段"), [this] {
        if (m_controller)
            m_controller->chooseStrategy(true);
    });
    m_customOption = new StrategyOption(QStringLiteral("自定义分段"), [this] {
        if (m_controller)
            m_controller->chooseStrategy(false);
    });
    auto *panels = new QHBoxLayout;
    panels->setSpacing(30);
    // The strategy and preview panels share the width 1 : 2.
    panels->addWidget(_buildStrategyPanel(), 1);
    panels->addWidget(_buildPreviewPanel(), 2);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(30);
    buttons->addStretch();
    buttons->addWidget(m_back);
    buttons->addWidget(m_finish);
    buttons->addStretch();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(30);
    column->addLayout(panels, 1);
    column->addLayout(buttons);

    // Without a controller the view stays unbound, and _rebuildSegments, which reads m_controller
    // directly, is never called.
    if (!controller)
        return;
    bindTextBox(m_separator, &controller->separatorController);
    bindTextBox(m_maxLength, &controller->maxLengthController);
    // Each option's mark follows its own controller flag, and both marks are refreshed whichever
    // flag changes, so neither mark lags behind the other.
    const auto syncStrategy = [this] {
        static_cast<StrategyOption *>(m_autoOption)->setChosen(m_controller->isAutoStrategy());
        static_cast<StrategyOption *>(m_customOption)->setChosen(m_controller->isCustomStrategy());
    };
    controller->isAutoStrategy.listen(this, syncStrategy);
    controller->isCustomStrategy.listen(this, syncStrategy);
    syncStrategy();
    // The check box and removeSpaces mirror each other: a user toggle sets the controller, and a
    // controller change sets the box. QCheckBox emits toggled only when its state actually
    // changes, so the two updates don't loop.
    m_removeSpaces->setChecked(controller->removeSpaces());
    connect(m_removeSpaces, &QCheckBox::toggled, this, [this](bool on) { m_controller->removeSpaces.set(on); });
    controller->removeSpaces.listen(this, [this] { m_removeSpaces->setChecked(m_controller->removeSpaces()); });
    controller->previewSegments.listen(this, [this] { _rebuildSegments(); });
    // Shows the current segments, or the empty note, right away.
    _rebuildSegments();
}

QWidget *FileDataSetPreviewPartView::_buildStrategyPanel()
{
    auto *panel = new QWidget;
    makePanel(panel);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    column->addWidget(label(QStringLiteral("分段策略"), 16, true));
    column->addWidget(m_autoOption);
    m_separator->setPlaceholderText(QStringLiteral("如果填写多个，逗号隔开"));
    m_separator->setAccessibleName(QStringLiteral("标识符"));
    m_maxLength->setAccessibleName(QStringLiteral("最大长度"));
    // Digits only; the box's own check refuses anything else as it is typed.
    m_maxLength->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_maxLength));
    // The pattern also accepts an empty box, since it matches zero digits. The hint asks an
    // on-screen keyboard for digits.
    m_maxLength->setInputMethodHints(Qt::ImhDigitsOnly);
    m_removeSpaces->setAccessibleName(QStringLiteral("移除空格")); // its label stands beside it
    m_removeSpaces->setStyleSheet(QStringLiteral("QCheckBox { color: white; }"));
    FocusRing::makeTabStop(m_removeSpaces);
    // The custom inputs go into the custom option's body, so they sit inside its painted card,
    // under its title.
    auto *body = static_cast<StrategyOption *>(m_customOption)->body();
    body->addLayout(boxRow(QStringLiteral("标识符   "), m_separator));
    body->addLayout(boxRow(QStringLiteral("最大长度"), m_maxLength));
    auto *spaces = new QHBoxLayout;
    spaces->addWidget(label(QStringLiteral("移除空格"), 14));
    spaces->addWidget(m_removeSpaces);
    spaces->addStretch();
    body->addLayout(spaces);
    column->addWidget(m_customOption);
    column->addStretch();
    // Clears the width limits so the preview button stretches across the whole panel.
    m_preview->setMinimumWidth(0);
    m_preview->setMaximumWidth(QWIDGETSIZE_MAX);
    m_preview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(m_preview);
    return panel;
}

QWidget *FileDataSetPreviewPartView::_buildPreviewPanel()
{
    auto *panel = new QWidget;
    makePanel(panel);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);
    auto *head = new QHBoxLayout;
    head->addWidget(label(QStringLiteral("分段预览"), 16, true));
    QLabel *note = label(QStringLiteral("仅提供部分分段内容"), 13);
    note->setStyleSheet(QStringLiteral("color: #8a8a8a; background: transparent; font-size: 13px;"));
    head->addWidget(note);
    head->addStretch();
    column->addLayout(head);

    // Page 0 is the empty note and page 1 the scrolled list; showsEmptyNote and _rebuildSegments
    // rely on this order.
    m_previewStack = new QStackedWidget;
    auto *list = new QWidget;
    m_segmentsColumn = new QVBoxLayout(list);
    m_segmentsColumn->setContentsMargins(0, 0, 8, 0);
    m_segmentsColumn->setSpacing(12);
    m_previewStack->addWidget(new DataSetEmptyView(QStringLiteral("分段预览的内容将在这里展示")));
    m_previewStack->addWidget(transparentScroll(list));
    column->addWidget(m_previewStack, 1);
    return panel;
}

QList<QWidget *> FileDataSetPreviewPartView::segmentCards() const
{
    QList<QWidget *> cards;
    for (int i = 0; i < m_segmentsColumn->count(); ++i) {
        // qobject_cast skips the trailing stretch, whose widget() is null, and anything that is
        // not a segment card.
        if (auto *card = qobject_cast<FilePartPreviewItemView *>(m_segmentsColumn->itemAt(i)->widget()))
            cards << card;
    }
    return cards;
}

bool FileDataSetPreviewPartView::showsEmptyNote() const { return m_previewStack->currentIndex() == 0; }

void FileDataSetPreviewPartView::_rebuildSegments()
{
    // Takes out every item, the old cards and the old trailing stretch alike, and deletes each
    // card widget; deleting the stretch's null widget does nothing.
    while (QLayoutItem *item = m_segmentsColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const FilePartPreviewData &segment : m_controller->previewSegments)
        m_segmentsColumn->addWidget(new FilePartPreviewItemView(segment));
    // A fresh stretch at the end keeps the cards packed at the top.
    m_segmentsColumn->addStretch();
    // An empty previewSegments shows page 0, the empty note; one or more segments show the list.
    m_previewStack->setCurrentIndex(m_controller->previewSegments.isEmpty() ? 0 : 1);
}

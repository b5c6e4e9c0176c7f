/*
 * Shows a fixed-size modal for choosing the knowledge bases to link. It registers its own
 * controller, seeds it with the preselected ids, and rebuilds its body whenever the controller's
 * dataset list changes. The body is either a three-column grid of selectable cards, with a create
 * button and "确定" in the footer, or an empty notice whose footer only leads to creating one.
 * Confirming reads the selection, closes the dialog and then passes the list to the callback given
 * to open.
 */
#include "assistant/view/related_dataset_dialog_widget.h"

#include "assistant/related_dataset_dialog_controller.h"
#include "assistant/view/related_data_set_item_view.h"
#include "base/navigator.h"
#include "base/registry.h"
#include "ui/material_icons.h"
#include "ui/shell/dialog_frame.h"
#include "ui/widgets/ink_well_icon.h"
#include "ui/widgets/new_ai_btn_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// The dialog is 695x553. The grid has 38-pixel side margins and a 30-pixel top, rows sit 16 pixels
// apart and columns 9, and each cell is 2.1 times as wide as it is tall.
constexpr int kWidth = 695;
constexpr int kHeight = 553;
constexpr int kColumns = 3;
constexpr int kGridLeft = 38;
constexpr int kGridRight = 38;
constexpr int kGridTop = 30;
constexpr int kRowGap = 16;
constexpr int kColumnGap = 9;
constexpr qreal kCellAspect = 2.1;
const QColor kGround(0x1B, 0x1A, 0x1E);
const QString kAddDataSetRoute = QStringLiteral("/add_data_set");

// A one-pixel line. WA_StyledBackground is needed for a plain QWidget to paint its stylesheet
// background.
QWidget *divider(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background: rgba(101, 98, 103, 160);"));
    return line;
}

// A transparent, rounded icon-and-text button with a 14-pixel font and a 16-pixel icon.
InkWellIconTextBtn *pill(char16_t icon, const QString &text, std::function<void()> onTap, QWidget *parent)
{
    InkWellIconTextOptions options;
    options.fontSize = 14;
    options.iconSize = 16;
    options.mBackgroundColor = Qt::transparent;
    options.mRadius = 20;
    auto *button = new InkWellIconTextBtn(icon, text, std::move(onTap), options, parent);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}
} // namespace

RelatedDatasetDialogWidget::RelatedDatasetDialogWidget(const QList<qint64> &ids, QWidget *parent)
    : QWidget(parent), m_controller(Registry::put(new RelatedDatasetDialogController))
{
    setFixedSize(kWidth, kHeight);
    setAttribute(Qt::WA_TranslucentBackground);
    // The preselected ids go to the controller before the first build, so the cards can start
    // selected.
    if (m_controller)
        m_controller->setSelectedList(ids);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(this);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(24, 20, 24, 20);
    headerRow->setSpacing(12);
    auto *title = new QLabel(QStringLiteral("选择要关联的知识库"), header);
    title->setStyleSheet(QStringLiteral("color: #f4f4f4; font-size: 16px; background: transparent;"));
    headerRow->addWidget(title);
    // Shown as the tab shows it; the list already follows the tab by itself.
    m_refresh = pill(MaterialIcons::refresh, QStringLiteral("刷新"), [] {}, header);
    headerRow->addWidget(m_refresh);
    headerRow->addStretch(1);
    m_close = new InkWellIcon(MaterialIcons::close, [this] { closeAppDialog(this); }, 16, false, 0, Qt::transparent,
                              Qt::white, header);
    m_close->setCursor(Qt::PointingHandCursor);
    headerRow->addWidget(m_close);
    column->addWidget(header);
    column->addWidget(divider(this));

    // The items and the footer live in host layouts so _rebuild can swap them while they keep
    // their places between the dividers.
    m_itemsHost = new QVBoxLayout;
    m_itemsHost->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_itemsHost, 1);
    column->addSpacing(20);
    column->addWidget(divider(this));
    m_footerHost = new QVBoxLayout;
    m_footerHost->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_footerHost);

    if (m_controller)
        m_controller->datasetItems.listen(this, [this] { _rebuild(); });
    _rebuild();
}

// The dialog has no parent and is shown through showAppDialog. The confirm callback is stored
// before the dialog is shown.
RelatedDatasetDialogWidget *RelatedDatasetDialogWidget::open(const QList<qint64> &ids,
                                                            std::function<void(const DataSetList &)> onConfirmed)
{
    auto *dialog = new RelatedDatasetDialogWidget(ids);
    dialog->m_onConfirmed = std::move(onConfirmed);
    showAppDialog(dialog);
    return dialog;
}

void RelatedDatasetDialogWidget::_rebuild()
{
    if (m_items)
        m_items->deleteLater();
    if (m_footer)
        m_footer->deleteLater();
    // any decides both the body (card grid or empty notice) and the footer (confirm with create,
    // or create only).
    const bool any = m_controller && !m_controller->datasetItems.isEmpty();

    if (any) {
        auto *scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
        auto *grid = new QWidget;
        for (const auto &item : m_controller->datasetItems)
            new RelatedDatasetItemView(item, grid);
        scroll->setWidget(grid);
        // Filtering the viewport's events lets _layoutGrid rerun on every viewport resize, so the
        // cards follow the viewport width.
        scroll->viewport()->installEventFilter(this);
        m_scroll = scroll;
        m_items = scroll;
    } else {
        auto *empty = new QWidget(this);
        auto *col = new QVBoxLayout(empty);
        col->addStretch(1);
        auto *icon = new QLabel(empty);
        icon->setPixmap(MaterialIcons::pixmap(MaterialIcons::libraryAdd, 24, QColor(0xC4, 0xC4, 0xC4)));
        col->addWidget(icon, 0, Qt::AlignHCenter);
        col->addSpacing(20);
        auto *text = new QLabel(QStringLiteral("您还没有创建过知识库"), empty);
        text->setStyleSheet(QStringLiteral("color: #c4c4c4; font-size: 14px; background: transparent;"));
        col->addWidget(text, 0, Qt::AlignHCenter);
        col->addStretch(1);
        m_items = empty;
    }
    m_itemsHost->addWidget(m_items);

    auto *footer = new QWidget(this);
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(24, 24, 24, 24);
    const auto create = [] { nav().toNamed(kAddDataSetRoute); };
    if (any) {
        m_create = pill(MaterialIcons::add, QStringLiteral("创建新的知识库"), create, footer);
        row->addWidget(m_create);
        row->addStretch(1);
        // The selection and a copy of the callback are taken before closeAppDialog, so nothing is
        // read from the dialog once it is closed.
        m_footerButton = new NewAiBtnView([this] {
            const DataSetList chosen = m_controller ? m_controller->getSelectedListResult() : DataSetList{};
            const auto onConfirmed = m_onConfirmed;
            closeAppDialog(this);
            if (onConfirmed)
                onConfirmed(chosen);
        }, QStringLiteral("确定"), 40, NewAiBtnView::style(14, false), true, NewAiBtnView::kEnableColor, footer);
    } else {
        m_create = nullptr;
        row->addStretch(1);
        m_footerButton = new NewAiBtnView(create, QStringLiteral("去创建"), 40, NewAiBtnView::style(14, false), true,
                                          NewAiBtnView::kEnableColor, footer);
    }
    m_footerButton->setFixedWidth(100);
    m_footerButton->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_footerButton);
    m_footer = footer;
    m_footerHost->addWidget(footer);
    _layoutGrid();
}

// Places the cards in three columns by hand. For example, with a 695-wide viewport the usable
// width is 619, cellWidth = (619-18)/3 = 200 and cellHeight = round(200/2.1) = 95. The fifth card
// lands at x 38+209 = 247, y 30+111 = 141. Five cards make a grid 30+2*111 = 252 tall.
void RelatedDatasetDialogWidget::_layoutGrid()
{
    if (!m_scroll || !m_scroll->widget())
        return;
    QWidget *grid = m_scroll->widget();
    const int width = m_scroll->viewport()->width() - kGridLeft - kGridRight;
    const int cellWidth = std::max(1, (width - kColumnGap * (kColumns - 1)) / kColumns);
    const int cellHeight = std::max(1, qRound(cellWidth / kCellAspect));
    const QList<RelatedDatasetItemView *> items = cards();
    for (qsizetype i = 0; i < items.size(); ++i) {
        const int r = int(i) / kColumns, c = int(i) % kColumns;
        items[i]->setGeometry(kGridLeft + c * (cellWidth + kColumnGap), kGridTop + r * (cellHeight + kRowGap), cellWidth,
                              cellHeight);
    }
    const int rows = int((items.size() + kColumns - 1) / kColumns);
    grid->resize(m_scroll->viewport()->width(), kGridTop + std::max(0, rows * (cellHeight + kRowGap)));
}

QList<RelatedDatasetItemView *> RelatedDatasetDialogWidget::cards() const
{
    if (!m_scroll || !m_scroll->widget())
        return {};
    // Returns an empty list without a card grid. Otherwise it returns only the grid's direct card
    // children.
    return m_scroll->widget()->findChildren<RelatedDatasetItemView *>(Qt::FindDirectChildrenOnly);
}

bool RelatedDatasetDialogWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the viewport trigger a relayout, and every event is still passed on.
    if (m_scroll && watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        _layoutGrid();
    return QWidget::eventFilter(watched, event);
}

// Only this rounded ground is painted, and the translucent background leaves the corners outside
// it clear.
void RelatedDatasetDialogWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 20, 20);
    p.fillPath(box, kGround);
}

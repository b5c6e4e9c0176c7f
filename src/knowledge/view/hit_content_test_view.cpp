/*
 * Builds the hit-test page. On the left is a scrollable column of knowledge-base rows to tick. On
 * the right are the last question, a two-column grid of hit cards or an empty note, and a composer
 * with a send button. Both controllers come from Registry and may be null, so each use is guarded.
 * NewFilePanelController supplies the knowledge bases, and HitContentController holds the
 * selection, the question text, the last question and the hits. Listeners on their values rebuild
 * or re-tick the rows, rebuild the hit cards and update the question line; the constructor runs
 * each of these once for the state already present.
 */
#include "knowledge/view/hit_content_test_view.h"

#include "base/registry.h"
#include "knowledge/hit_content_controller.h"
#include "knowledge/new_file_panel_controller.h"
#include "knowledge/view/dataset_empty_view.h"
#include "knowledge/view/hit_content_test_item_view.h"
#include "knowledge/view/knowledge_icons.h"
#include "ui/material_icons.h"
#include "ui/shell/ex_theme.h"
#include "ui/widgets/ai_title_view.h"
#include "ui/widgets/card_grid.h"
#include "ui/widgets/clear_layout.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/ink_well.h"
#include "ui/widgets/new_send_btn_view.h"
#include "ui/widgets/raised_card.h"
#include "ui/widgets/text_box_binding.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
constexpr int kSide = 38;
const QColor kRowGround(0x29, 0x29, 0x29);

// One knowledge base to tick: its name and a check mark; a tap ticks or unticks it.
class DataSetRow : public InkWell
{
public:
    // The right margin of 50 keeps the name clear of the check mark painted 16 from the right
    // edge. The label ignores the mouse, so presses reach the row's own tap handling.
    DataSetRow(const QString &name, std::function<void()> onTap) : InkWell(std::move(onTap)), m_name(new ElidedLabel(name))
    {
        setFixedHeight(50);
        setCursor(Qt::PointingHandCursor);
        m_name->setStyleSheet(QStringLiteral("color: white; background: transparent; font-size: 14px;"));
        m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 0, 50, 0);
        row->addWidget(m_name);
    }
    void setTicked(bool ticked)
    {
        m_ticked = ticked;
        update();
    }
    bool isTicked() const { return m_ticked; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), 10, 10);
        p.fillPath(box, isHovered() ? QColor(0x07, 0x39, 0x63) : kRowGround);
        // The 24-pixel mark is centred vertically and inset 16 from the right.
        paintCheckMark(p, QRectF(width() - 16 - 24, (height() - 24) / 2.0, 24, 24), m_ticked);
    }

private:
    ElidedLabel *m_name;
    bool m_ticked = false;
};

QLabel *whiteLabel(const QString &text, int size, bool bold)
{
    auto *l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    // The bold rule is added to the style only when it is asked for.
    l->setStyleSheet(QStringLiteral("color: white; background: transparent; font-size: %1px;%2")
                         .arg(size)
                         .arg(bold ? QStringLiteral(" font-weight: bold;") : QString()));
    return l;
}

QLabel *iconLabel(char16_t icon, int size)
{
    auto *l = new QLabel;
    l->setPixmap(MaterialIcons::pixmap(icon, size, Qt::white, 2.0));
    l->setStyleSheet(QStringLiteral("background: transparent;"));
    return l;
}

} // namespace

HitContentTestView::HitContentTestView(QWidget *parent)
    : QWidget(parent), m_controller(Registry::find<HitContentController>()),
      m_panel(Registry::find<NewFilePanelController>())
{
    ExTheme::fill(this, ExTheme::pcHomeDefaultBgColor());
    auto *panels = new QHBoxLayout;
    panels->setContentsMargins(kSide, 0, kSide, 30);
    panels->setSpacing(30);
    // The knowledge-base list and the hit area share the width 1 : 2.
    panels->addWidget(_buildLeft(), 1);
    panels->addWidget(_buildRight(), 2);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AiTitleView(QString()));
    column->addLayout(panels, 1);

    if (m_panel) {
        m_panel->dataSetList.listen(this, [this] { _rebuildRows(); });
        // followDataSets is given the panel controller only when both controllers exist.
        if (m_controller)
            m_controller->followDataSets(m_panel);
    }
    if (m_controller) {
        m_controller->selectedDataSets.listen(this, [this] { _syncTicks(); });
        m_controller->hitList.listen(this, [this] { _rebuildHits(); });
        m_controller->lastQuestion.listen(this, [this] { _syncLastQuestion(); });
        // m_question already exists here because _buildRight, called above, creates it through
        // _buildComposer; this binding relies on that order.
        bindTextBox(m_question, &m_controller->questionController);
    }
    // The listeners fire only on later changes, so the current rows, hits and question are shown
    // here.
    _rebuildRows();
    _rebuildHits();
    _syncLastQuestion();
}

QWidget *HitContentTestView::_buildLeft()
{
    auto *left = new QWidget;
    auto *column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(15);
    column->addWidget(whiteLabel(QStringLiteral("选择知识库"), 16, true));
    auto *list = new QWidget;
    m_rows = new QVBoxLayout(list);
    m_rows->setContentsMargins(0, 0, 6, 0);
    m_rows->setSpacing(20);
    // The rows sit in a transparent scroll area that takes all the height below the heading.
    column->addWidget(transparentScroll(list), 1);
    return left;
}

QWidget *HitContentTestView::_buildRight()
{
    auto *right = new QWidget;
    auto *column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->addStretch();
    header->addWidget(iconLabel(KnowledgeIcons::dataset, 20));
    header->addWidget(whiteLabel(QStringLiteral("命中测试"), 16, true));
    header->addStretch();
    column->addLayout(header);
    column->addSpacing(15);
    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: white;"));
    column->addWidget(line);
    column->addSpacing(15);

    m_questionRow = new QWidget;
    auto *questionRow = new QHBoxLayout(m_questionRow);
    questionRow->setContentsMargins(0, 0, 0, 0);
    questionRow->addWidget(iconLabel(KnowledgeIcons::contentPaste, 18));
    m_lastQuestion = new ElidedLabel;
    m_lastQuestion->setStyleSheet(QStringLiteral("color: white; background: transparent; font-size: 14px; font-weight: bold;"));
    questionRow->addWidget(m_lastQuestion, 1);
    // This is the effect that _syncLastQuestion sets to 0 or 1.
    auto *fade = new QGraphicsOpacityEffect(m_questionRow);
    m_questionRow->setGraphicsEffect(fade);
    column->addWidget(m_questionRow);
    column->addSpacing(10);

    CardGrid::Shape shape;
    shape.columns = 2;
    shape.aspect = 1.6;
    shape.margins = {0, 20, 6, 20};
    shape.cellOutset = {}; // a hit card has no shadow or rise to make room for
    m_hits = new CardGrid(shape);
    // Page 0 is the empty note and page 1 the grid; showsEmptyNote and _rebuildHits rely on this
    // order.
    m_hitStack = new QStackedWidget;
    m_hitStack->addWidget(new DataSetEmptyView(QStringLiteral("命中测试的内容将在这里展示")));
    m_hitStack->addWidget(transparentScroll(m_hits));
    column->addWidget(m_hitStack, 1);
    column->addSpacing(15);
    column->addWidget(_buildComposer());
    return right;
}

QWidget *HitContentTestView::_buildComposer()
{
    m_composer = new QWidget;
    m_composer->setObjectName(QStringLiteral("hitComposer"));
    m_composer->setAttribute(Qt::WA_StyledBackground);
    m_composer->setStyleSheet(QStringLiteral("#hitComposer { background: #292929; border-radius: 20px; }"));
    m_composer->setMinimumHeight(50);
    m_composer->setMaximumHeight(200);
    m_question = new QPlainTextEdit;
    m_question->setPlaceholderText(QStringLiteral("写下你想问的内容..."));
    m_question->setAccessibleName(QStringLiteral("测试问题"));
    m_question->setTabChangesFocus(true);
    m_question->setStyleSheet(QStringLiteral("QPlainTextEdit { color: white; background: transparent; border: none; font-size: 14px; }"));
    m_question->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_question->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_question->installEventFilter(this);
    m_question->viewport()->installEventFilter(this);
    // As many lines as the text needs, within the box's 50 to 200.
    connect(m_question->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this](const QSizeF &size) {
                // For a QPlainTextEdit the document layout reports the height in lines, so the
                // code multiplies it by the line spacing; for example, 3 lines at 19 px give 69.
                // The bounds of 30 and 180, plus the composer's 10 + 10 margins, give its 50 to
                // 200 limits.
                const int lineHeight = m_question->fontMetrics().lineSpacing();
                const int wanted = int(size.height()) * lineHeight + 12;
                m_question->setFixedHeight(qBound(30, wanted, 180));
            });
    m_send = new NewSendBtnView(true, false, [this] { submitQuestion(); });
    // Filtering the composer lets a click anywhere on its rounded box focus the question.
    m_composer->installEventFilter(this);
    auto *row = new QHBoxLayout(m_composer);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(50);
    row->addWidget(m_question, 1);
    row->addWidget(m_send, 0, Qt::AlignVCenter);
    // Starts at the one-line height until the first size change.
    m_question->setFixedHeight(30);
    return m_composer;
}

void HitContentTestView::submitQuestion()
{
    // Sends whatever the bound question text holds; with no controller, nothing happens.
    if (m_controller)
        m_controller->sendHitTestContent(m_controller->questionController.text());
}

bool HitContentTestView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_question && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter sends; Shift+Enter keeps its line break.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ShiftModifier)) {
            submitQuestion();
            // Returning true swallows the key, so no newline is inserted.
            return true;
        }
    }
    if (watched == m_composer && event->type() == QEvent::MouseButtonPress)
        m_question->setFocus(Qt::MouseFocusReason);
    if (watched == m_composer && event->type() == QEvent::MouseButtonDblClick) {
        m_question->setFocus(Qt::MouseFocusReason);
        m_question->selectAll();
    }
    // All other events, including the composer's mouse presses, go on to the base filter and are
    // not consumed.
    return QWidget::eventFilter(watched, event);
}

QList<QWidget *> HitContentTestView::dataSetRows() const
{
    QList<QWidget *> rows;
    for (int i = 0; i < m_rows->count(); ++i) {
        // The trailing stretch has no widget and is skipped, so only rows are returned.
        if (QWidget *w = m_rows->itemAt(i)->widget())
            rows << w;
    }
    return rows;
}

bool HitContentTestView::showsEmptyNote() const { return m_hitStack->currentIndex() == 0; }

void HitContentTestView::_rebuildRows()
{
    // Rows are rebuilt from scratch on each list change, and the new ones start unticked until
    // _syncTicks runs below.
    clearLayout(m_rows);
    if (m_panel) {
        for (const auto &item : m_panel->dataSetList) {
            if (!item || item->itemType == 0)
                continue; // the add card takes no room here
            // Each row captures its shared record, and a tap asks the controller to toggle it; the
            // tick itself changes only when selectedDataSets comes back.
            m_rows->addWidget(new DataSetRow(item->name, [this, item] {
                if (m_controller)
                    m_controller->toggleDataSet(item);
            }));
        }
    }
    m_rows->addStretch();
    _syncTicks();
}

void HitContentTestView::_syncTicks()
{
    if (!m_panel)
        return;
    // Walks the list with the same filter as _rebuildRows, so the nth kept item matches the nth
    // row; the size check stops at the rows that exist.
    int row = 0;
    const QList<QWidget *> rows = dataSetRows();
    for (const auto &item : m_panel->dataSetList) {
        if (!item || item->itemType == 0)
            continue;
        if (row < rows.size())
            static_cast<DataSetRow *>(rows[row])->setTicked(m_controller && m_controller->isSelected(item));
        ++row;
    }
}

void HitContentTestView::_rebuildHits()
{
    QList<QWidget *> cards;
    if (m_controller) {
        for (const HitTestModel &hit : m_controller->hitList)
            cards << new HitContentTestItemView(hit);
    }
    // The grid gets a fresh card for every hit.
    m_hits->setCells(cards);
    // With no hits, which includes having no controller, the empty note shows.
    m_hitStack->setCurrentIndex(cards.isEmpty() ? 0 : 1);
}

void HitContentTestView::_syncLastQuestion()
{
    const QString question = m_controller ? m_controller->lastQuestion() : QString();
    // The casts hold because _buildRight creates m_lastQuestion as an ElidedLabel and gives
    // m_questionRow an opacity effect.
    static_cast<ElidedLabel *>(m_lastQuestion)->setFullText(question);
    // The row keeps its place while there is no question yet.
    static_cast<QGraphicsOpacityEffect *>(m_questionRow->graphicsEffect())->setOpacity(question.isEmpty() ? 0.0 : 1.0);
}

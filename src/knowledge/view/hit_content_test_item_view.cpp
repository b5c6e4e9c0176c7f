/*
 * Shows one hit-test result as a rounded card: a darkened header band with the knowledge-base name
 * and the score, then the hit's content elided to the lines that fit the card's current size. The
 * content label ignores its size hints, so the card's size comes from its container. Every resize
 * reruns _fitContent, which reserves the score's width and re-elides the text. The full content is
 * kept in the tooltip.
 */
#include "knowledge/view/hit_content_test_item_view.h"

#include "knowledge/hit_content_controller.h"
#include "ui/plain_tool_tip.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/elided_lines.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QtMath>

namespace {
constexpr qreal kRadius = 20;
constexpr int kInner = 15;
// The pixel height allowed for each content line when counting how many lines fit.
constexpr int kLine = 20;
const QString kWhite14 = QStringLiteral("color: white; background: transparent; font-size: 14px;");

} // namespace

HitContentTestItemView::HitContentTestItemView(const HitTestModel &hit, QWidget *parent)
    : QWidget(parent), m_hit(hit), m_header(new QWidget), m_dataset(new ElidedLabel(QStringLiteral("知识库：") + hit.dataset_name)),
      m_score(new ElidedLabel(HitContentController::scoreText(hit.score))), m_content(new QLabel)
{
    for (QLabel *l : {m_dataset, m_score, m_content}) {
        l->setStyleSheet(kWhite14);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
    m_content->setTextFormat(Qt::PlainText);
    m_content->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Ignored in both directions so long content never grows the card; _fitContent fits the text
    // to the card instead.
    m_content->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_content->setContextMenuPolicy(Qt::DefaultContextMenu);
    auto *headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(kInner, kInner, kInner, kInner);
    // The name gets twice the score's share of the header's spare width.
    headerRow->addWidget(m_dataset, 2);
    headerRow->addWidget(m_score, 1);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(15);
    column->addWidget(m_header);
    auto *contentRow = new QHBoxLayout;
    contentRow->setContentsMargins(kInner, 0, kInner, kInner);
    contentRow->addWidget(m_content);
    column->addLayout(contentRow, 1);
}

QString HitContentTestItemView::scoreText() const { return HitContentController::scoreText(m_hit.score); }
QString HitContentTestItemView::datasetText() const { return QStringLiteral("知识库：") + m_hit.dataset_name; }

void HitContentTestItemView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _fitContent();
}

void HitContentTestItemView::_fitContent()
{
    // The score keeps its whole text; the knowledge base's name gives way. Only a score
    // wider than the card itself (no server's real one) is cut.
    QFont f = font();
    f.setPixelSize(14);
    // Measured with the same 14 px size the labels' style sheet sets, so the computed widths match
    // what is drawn.
    const int scoreWidth = qCeil(QFontMetricsF(f).horizontalAdvance(scoreText())) + 1;
    m_score->setMinimumWidth(qMin(scoreWidth, qMax(0, width() - 2 * kInner)));
    // The content height is the card less the header, the 15 of column spacing and the bottom
    // margin. For example, a height of 250 with a 50-high header leaves 170, which is 8 lines of
    // 20.
    const int available = height() - m_header->sizeHint().height() - 15 - kInner;
    m_content->setText(
        elidedLines(m_hit.content, f, width() - 2 * kInner, available / kLine, TextBreaks::kept).join(QLatin1Char('\n')));
    setPlainToolTip(m_content, m_hit.content);
}

void HitContentTestItemView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    p.fillPath(box, QColor(0x29, 0x29, 0x29));
    // Clipping to the rounded box keeps the header band's top corners rounded.
    p.setClipPath(box);
    p.fillRect(QRect(0, 0, width(), m_header->height()), QColor(0, 0, 0, 70));
}

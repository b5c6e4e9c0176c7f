#include "ui/markdown/markdown_table_view.h"

#include "ui/markdown/markdown_text_block.h"

#include <QScrollBar>
#include <QTextDocument>
#include <QtMath>

namespace {
// Cells wrap beyond this width; narrower tables keep every cell on its lines.
constexpr int kMaxTableWidth = 900;
} // namespace

MarkdownTableView::MarkdownTableView(MarkdownTextBlock *table, QWidget *parent) : QScrollArea(parent), m_table(table)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral(
        "QScrollArea { background: transparent; }"
        "QScrollBar:horizontal { height: 6px; background: transparent; margin: 0; }"
        "QScrollBar::handle:horizontal { background: rgba(255, 255, 255, 60); border-radius: 3px; min-width: 30px; }"
        "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; }"
        "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: transparent; }"));
    QTextDocument *doc = table->document();
    doc->setTextWidth(-1);
    const int natural = qCeil(doc->idealWidth()) + 1;
    const int width = qMin(natural, kMaxTableWidth);
    doc->setTextWidth(width);
    m_tableSize = QSize(width, qCeil(doc->size().height()) + 1);
    table->setFixedSize(m_tableSize);
    setWidget(table);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int MarkdownTableView::heightForWidth(int width) const
{
    const int bar = m_tableSize.width() > width ? horizontalScrollBar()->sizeHint().height() + 4 : 0;
    return m_tableSize.height() + bar;
}

QSize MarkdownTableView::sizeHint() const { return QSize(m_tableSize.width(), heightForWidth(width())); }

QSize MarkdownTableView::minimumSizeHint() const { return QSize(16, heightForWidth(width())); }

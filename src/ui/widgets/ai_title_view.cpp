/*
 * Builds a page title bar whose back arrow asks the navigator to go back, with the title label
 * centred across the bar. A static helper gives a page its background fill and a column layout
 * that starts with such a bar.
 */
#include "ui/widgets/ai_title_view.h"

#include "base/navigator.h"
#include "ui/material_icons.h"
#include "ui/shell/ex_theme.h"
#include "ui/widgets/ink_well_icon.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

AiTitleView::AiTitleView(const QString &title, QWidget *parent)
    : QWidget(parent),
      m_back(new InkWellIcon(MaterialIcons::arrowBack, [] { nav().back(); }, 24, false, 0, QColor(0xFF292929),
                             QColor(0xFFF4F4F4), this)),
      m_title(new QLabel(title, this))
{
    m_title->setTextFormat(Qt::PlainText);
    QFont f = m_title->font();
    f.setPixelSize(24);
    m_title->setFont(f);
    m_title->setStyleSheet(QStringLiteral("color: #f4f4f4; background: transparent;"));
    m_title->setAlignment(Qt::AlignCenter);

    // The title is centred on the whole bar, not on the space right of the arrow.
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(30, 30, 30, 20);
    // Title and arrow share cell 0,0 with different alignments: the arrow sits at the cell's left,
    // and the title is centred on the full width.
    grid->addWidget(m_title, 0, 0, Qt::AlignCenter);
    grid->addWidget(m_back, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
}

QString AiTitleView::title() const { return m_title->text(); }

QVBoxLayout *AiTitleView::titledPage(QWidget *page, const QString &title)
{
    ExTheme::fill(page, ExTheme::pcHomeLeftMenuColor());
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AiTitleView(title, page));
    return column;
}

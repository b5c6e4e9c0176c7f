#include "ui/markdown/markdown_block_groups.h"

#include "ui/markdown/markdown_column_layout.h"
#include "ui/markdown/markdown_plain_widget.h"

void MarkdownBlockGroups::append(QWidget *block)
{
    // Block i stands in group i / kGroupSize. Each takes the column's width at once: shown
    // before the layout places it, it would lay its content out at a default width first.
    const bool placed = m_owner->testAttribute(Qt::WA_Resized);
    if (m_blocks.size() % kGroupSize == 0) {
        auto *group = new MarkdownPlainWidget(m_owner);
        group->setAttribute(Qt::WA_TranslucentBackground);
        group->setAttribute(Qt::WA_StaticContents); // it draws nothing: see MarkDownView
        if (placed)
            group->resize(m_owner->width(), 0);
        auto *column = new MarkdownColumnLayout(group);
        column->setSpacing(m_column->spacing());
        m_column->insertWidget(int(m_groups.size()), group);
        m_groups.push_back(group);
    }
    if (placed)
        block->resize(m_owner->width(), 0);
    m_groups.back()->layout()->addWidget(block);
    m_blocks.push_back(block);
}

QWidget *MarkdownBlockGroups::takeLast()
{
    QWidget *last = m_blocks.back();
    m_blocks.pop_back();
    m_groups.back()->layout()->removeWidget(last);
    if (m_blocks.size() % kGroupSize == 0) {
        // Later, not now: the click that led here may still be running inside it.
        QWidget *group = m_groups.back();
        m_groups.pop_back();
        m_column->removeWidget(group);
        group->hide();
        group->deleteLater();
    }
    return last;
}

bool MarkdownBlockGroups::isTakenOut(const QWidget *block, const QWidget *root)
{
    for (const QWidget *w = block; w && w != root; w = w->parentWidget())
        if (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide))
            return true;
    return false;
}

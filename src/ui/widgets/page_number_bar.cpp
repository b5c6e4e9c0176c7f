/*
 * A page row that never changes its own page. Previous, next and number clicks only call onPage;
 * the caller answers with setPages, which rebuilds the number buttons. The number buttons are made
 * anew on every rebuild. Previous is disabled on the first page and next on the last.
 */
#include "ui/widgets/page_number_bar.h"

#include "ui/widgets/clear_layout.h"
#include "ui/widgets/focus_ring.h"

#include <QHBoxLayout>
#include <QPushButton>

#include <algorithm>

namespace {
const QString kButtonStyle = QStringLiteral(
    "QPushButton { color: white; background: #292929; border: none; border-radius: 6px; min-width: 36px;"
    " min-height: 32px; padding: 0 10px; font-size: 14px; }"
    "QPushButton:hover { background: #073963; }"
    "QPushButton:checked { background: #0257f6; }"
    "QPushButton:disabled { color: #666666; }");

QPushButton *pageButton(const QString &text)
{
    auto *b = new QPushButton(text);
    b->setCursor(Qt::PointingHandCursor);
    FocusRing::makeTabStop(b);
    b->setStyleSheet(kButtonStyle);
    return b;
}
} // namespace

PageNumberBar::PageNumberBar(std::function<void(int)> onPage, QWidget *parent)
    : QWidget(parent), m_onPage(std::move(onPage)), m_numbers(new QHBoxLayout),
      m_previous(pageButton(QStringLiteral("上一页"))), m_next(pageButton(QStringLiteral("下一页")))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_numbers->setSpacing(8);
    row->addWidget(m_previous);
    row->addLayout(m_numbers);
    row->addWidget(m_next);
    connect(m_previous, &QPushButton::clicked, this, [this] {
        if (m_current > 1 && m_onPage)
            m_onPage(m_current - 1);
    });
    connect(m_next, &QPushButton::clicked, this, [this] {
        if (m_current < m_total && m_onPage)
            m_onPage(m_current + 1);
    });
    _rebuild();
}

void PageNumberBar::setPages(int current, int total)
{
    if (current == m_current && total == m_total)
        return;
    m_current = current;
    // The total is kept at least 1; the current page is stored as given.
    m_total = std::max(1, total);
    _rebuild();
}

QList<int> PageNumberBar::shownNumbers() const
{
    const int count = std::min(kShownNumbers, m_total);
    // A window of up to five numbers, centred on the current page where the range allows. With 10
    // pages, current 2 gives clamp(0, 1, 6) = 1, so 1–5, and current 9 gives clamp(7, 1, 6) = 6,
    // so 6–10. With 3 pages the numbers are 1–3.
    int first = std::clamp(m_current - kShownNumbers / 2, 1, std::max(1, m_total - count + 1));
    QList<int> out;
    for (int i = 0; i < count; ++i)
        out << first + i;
    return out;
}

QPushButton *PageNumberBar::numberButton(int page) const
{
    for (int i = 0; i < m_numbers->count(); ++i) {
        auto *b = qobject_cast<QPushButton *>(m_numbers->itemAt(i)->widget());
        // Matched by the button's text, so only numbers currently shown can be found.
        if (b && b->text() == QString::number(page))
            return b;
    }
    return nullptr;
}

void PageNumberBar::_rebuild()
{
    clearLayout(m_numbers);
    for (int page : shownNumbers()) {
        auto *b = pageButton(QString::number(page));
        b->setCheckable(true);
        b->setChecked(page == m_current);
        connect(b, &QPushButton::clicked, this, [this, page] {
            // Clicking the checked button unchecks it, so for the current page it is checked
            // again. Another page's button stays checked until the caller's setPages rebuilds the
            // row.
            if (page != m_current && m_onPage)
                m_onPage(page);
            else if (QPushButton *same = numberButton(page))
                same->setChecked(true);
        });
        m_numbers->addWidget(b);
    }
    m_previous->setEnabled(m_current > 1);
    m_next->setEnabled(m_current < m_total);
}

/*
 * Draws the feedback types as equal-width checkable buttons bound to a shared Rx<int> selection. A
 * tap writes its index into the selection. Every redraw restyles all the buttons, so only the
 * selected index shows blue and checked. The type row redraws after its own taps and whenever the
 * shared value changes.
 */
#include "account/view/feed_back_type_buttons.h"

#include "ui/widgets/focus_ring.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {
constexpr int kHeight = 44;
constexpr int kGap = 16;
} // namespace

QStringList FeedBackTypeButtons::typeNames()
{
    return {QStringLiteral("产品建议"), QStringLiteral("功能故障"), QStringLiteral("其他问题")};
}

FeedBackTypeButtons::FeedBackTypeButtons(Rx<int> &selection, QWidget *parent) : QWidget(parent), m_selection(selection)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kGap);
    const QStringList names = typeNames();
    for (int index = 0; index < names.size(); ++index) {
        auto *button = new QPushButton(names[index], this);
        button->setFixedHeight(kHeight);
        button->setCursor(Qt::PointingHandCursor);
        FocusRing::makeTabStop(button);
        // Checked state lets a screen reader announce which type is chosen.
        button->setCheckable(true); // a screen reader hears which type is chosen
        connect(button, &QPushButton::clicked, this, [this, index] {
            m_selection.set(index);
            _showSelection();
        });
        row->addWidget(button, 1);
        m_buttons.push_back(button);
    }
    _showSelection();
    m_selection.listen(this, [this] { _showSelection(); });
}

void FeedBackTypeButtons::_showSelection()
{
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        // A selection outside 0 to 2, such as -1, matches no button, so none is checked.
        const bool on = int(i) == m_selection();
        m_buttons[i]->setProperty("selected", on);
        m_buttons[i]->setChecked(on);
        m_buttons[i]->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px;"
                           " font-size: 15px; }")
                .arg(on ? QStringLiteral("#0257f6") : QStringLiteral("#292929"),
                     on ? QStringLiteral("white") : QStringLiteral("#bdbdbd")));
    }
}

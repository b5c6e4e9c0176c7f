/*
 * Builds a reply's reference rows in pages. `setReferences` replaces the list and builds the first
 * `kFirstRows` rows. The "more" row is always kept last in the layout, and each click on it adds
 * up to `kMoreRows` further rows through `_addRows`. `_syncMore` writes the remaining count into
 * that row's label and hides the row once every reference has a row. Each row's tap closure holds
 * the list it was built from and its index.
 */
#include "chat/view/chat_reference_list.h"

#include "ui/material_icons.h"
#include "ui/plain_tool_tip.h"
#include "ui/widgets/elided_lines.h"
#include "ui/widgets/ink_well.h"

#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {
const QColor kReferenceColor(0xFF98B9F9);
constexpr int kRowHeight = 26;

// One line in the references' blue: an icon, then `text` cut with an ellipsis, underlined
// while hovered.
class ReferenceRow : public InkWell
{
public:
    // `m_text` holds the shortened line that is drawn, while the accessible label and the tooltip
    // get the full text.
    ReferenceRow(const QString &text, char16_t icon, std::function<void()> onTap, QWidget *parent)
        : InkWell(std::move(onTap), parent), m_text(shownLine(text)), m_icon(icon)
    {
        setFixedHeight(kRowHeight);
        setAccessibleRole(QAccessible::Link);
        setLabel(text);
        setPlainToolTip(this, text);
    }
    void setText(const QString &text)
    {
        m_text = shownLine(text);
        setLabel(text);
        setPlainToolTip(this, text);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The icon is a 16-pixel square centred vertically at the left edge, and the text starts
        // at 22 pixels, leaving a 6-pixel gap.
        MaterialIcons::draw(p, QRectF(0, (height() - 16) / 2.0, 16, 16), m_icon, kReferenceColor);
        QFont f = font();
        f.setPixelSize(14);
        f.setUnderline(isHovered());
        p.setFont(f);
        p.setPen(kReferenceColor);
        const QRect text = rect().adjusted(22, 0, 0, 0);
        // Elided again on each paint at the current text width, so a narrower list shortens the
        // line instead of clipping it.
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, elidedLine(m_text, QFontMetrics(f), text.width()));
    }

private:
    QString m_text; // cut to a line's worth: a name of any length costs one line to draw
    char16_t m_icon;
};
} // namespace

ChatReferenceList::ChatReferenceList(std::function<void(const ChatReferModel &)> onTap, QWidget *parent)
    : QWidget(parent), m_onTap(std::move(onTap)), m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 4, 0, 0);
    m_column->setSpacing(2);
    // The "more" row is created once with no text and hidden; `_syncMore` gives it a label only
    // when rows remain.
    m_more = new ReferenceRow(QString(), MaterialIcons::keyboardArrowDown, [this] { _addRows(kMoreRows); }, this);
    m_column->addWidget(m_more);
    m_more->hide();
}

QString ChatReferenceList::moreText(qsizetype remaining)
{
    return QStringLiteral("展开更多参考文档（还有 %1 个）").arg(remaining);
}

void ChatReferenceList::setReferences(const ChatReferList &references)
{
    // The same list again keeps the rows already built, including any pages opened with "more".
    if (references == m_references)
        return;
    m_references = references;
    for (InkWell *row : std::as_const(m_rows)) {
        // Later, not now: the click that led here may still be running inside a row.
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    _addRows(kFirstRows);
}

void ChatReferenceList::_addRows(qsizetype count)
{
    // The end is clamped to the list's size. With 250 references and 20 rows built, a click asks
    // for 100 and ends at 120; at 220 rows built the end is 250.
    const qsizetype end = std::min(qsizetype(m_references.size()), qsizetype(m_rows.size()) + count);
    for (qsizetype i = m_rows.size(); i < end; ++i) {
        const ChatReferModel &reference = m_references[size_t(i)];
        // A reference with no file name, or an empty one, shows the generic label instead.
        const QString name = reference.file_name && !reference.file_name->isEmpty() ? *reference.file_name
                                                                                   : QStringLiteral("参考文档");
        // The row's list, not its index alone: it taps what it shows even after a replacement.
        auto *row = new ReferenceRow(name, MaterialIcons::link, [this, list = m_references, i] {
            if (m_onTap)
                m_onTap(list[size_t(i)]);
        }, this);
        // Inserted just before the "more" row, so that row stays last.
        m_column->insertWidget(m_column->indexOf(m_more), row);
        m_rows << row;
        // Rows added after the list is shown need an explicit show to appear.
        if (isVisible())
            row->show();
    }
    _syncMore();
}

void ChatReferenceList::_syncMore()
{
    const qsizetype remaining = qsizetype(m_references.size()) - m_rows.size();
    // At zero remaining the label is left as it was; the row is hidden anyway.
    if (remaining > 0)
        static_cast<ReferenceRow *>(m_more)->setText(moreText(remaining));
    m_more->setVisible(remaining > 0);
}

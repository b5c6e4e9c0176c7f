/*
 * Builds a titled text field that is a QLineEdit when only one line is allowed and a QTextEdit
 * otherwise, and passes user edits to onChanged. In the multi-line field, every document change
 * goes through _enforceMaxLength and then _applyLineHeight, and the field's fixed height comes
 * from laying out maxLines sample lines. m_programmatic keeps setText and internal formatting away
 * from onChanged, while m_formatting stops _applyLineHeight from re-entering on its own edit. An
 * event filter on the field restyles its border on focus changes and keeps the optional clear icon
 * at the field's right edge.
 */
#include "ui/widgets/ai_input_view.h"

#include "ui/line_height.h"
#include "ui/material_icons.h"
#include "ui/widgets/ink_well_icon.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QtMath>
#include <QVBoxLayout>

namespace {
constexpr int kFontPx = 14;
constexpr int kClearIconSize = 20;
// Gap between the clear icon and the field's right edge; the icon's right padding is widened by
// this too.
constexpr int kClearIconInset = 6;
constexpr qreal kLineHeight = 1.5;

// The field's lines 1.5 × 14 px apart.
QTextBlockFormat fieldLineFormat() { return lineHeightFormat(kLineHeight, kFontPx); }

// True when the block already has exactly the line-height type and value that fieldLineFormat
// builds.
bool hasLineHeight(const QTextBlock &block)
{
    const QTextBlockFormat f = block.blockFormat();
    const QTextBlockFormat wanted = fieldLineFormat();
    return f.lineHeightType() == wanted.lineHeightType() && f.lineHeight() == wanted.lineHeight();
}
} // namespace

// maxLines below 1 is raised to 1, so 0 or a negative value gives a single-line field.
AiInputView::AiInputView(const QString &title, int maxLines, const QString &text, const QString &hintText,
                         std::function<void(const QString &)> onChanged, AiInputOptions options, QWidget *parent)
    : QWidget(parent), m_onChanged(std::move(onChanged)), m_options(options), m_maxLines(qMax(1, maxLines))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Without a title, no label or spacing is added, and the field's accessible name falls back to
    // the hint.
    if (!title.isEmpty()) {
        auto *label = new QLabel(title, this);
        label->setTextFormat(Qt::PlainText);
        QFont f = label->font();
        f.setPixelSize(14);
        label->setFont(f);
        label->setStyleSheet(QStringLiteral("color: #c4c4c4; background: transparent;"));
        column->addWidget(label, 0, Qt::AlignLeft);
        column->addSpacing(10);
    }

    QFont fieldFont = font();
    fieldFont.setPixelSize(kFontPx);
    if (m_maxLines == 1) {
        m_line = new QLineEdit(this);
        m_line->setFont(fieldFont);
        m_line->setPlaceholderText(hintText);
        // The initial text is cut to maxLength up front; a maxLength of -1 keeps all of it.
        m_line->setText(text.left(m_options.maxLength < 0 ? text.size() : m_options.maxLength));
        if (m_options.maxLength >= 0)
            m_line->setMaxLength(m_options.maxLength); // also truncates pasted text
        m_line->setAttribute(Qt::WA_Hover);
        // textEdited fires only for user edits, so setText on this field never calls onChanged.
        connect(m_line, &QLineEdit::textEdited, this, [this] { _notify(); });
        column->addWidget(m_line);
    } else {
        m_multi = new QTextEdit(this);
        m_multi->setAcceptRichText(false);
        m_multi->setFont(fieldFont);
        m_multi->setPlaceholderText(hintText);
        m_multi->setAttribute(Qt::WA_Hover);
        m_multi->setTabChangesFocus(true);
        QTextDocument *doc = m_multi->document();
        const int padV = m_options.contentPadding.top() + m_options.contentPadding.bottom();
        // The height is the measured height of maxLines lines, plus the vertical padding, plus 2
        // px for the 1 px top and bottom border; the default padding of 16 and 16 adds 34.
        m_multi->setFixedHeight(_heightOfLines(fieldFont, doc->documentMargin()) + padV + 2); // + the border
        // The trim runs before the line-height pass. Its positions are those from before the trim,
        // and _applyLineHeight clamps them to the shortened document.
        connect(doc, &QTextDocument::contentsChange, this, [this](int position, int, int added) {
            _enforceMaxLength(position, added);
            _applyLineHeight(position, position + added);
        });
        connect(m_multi, &QTextEdit::textChanged, this, [this] {
            // Skips changes made by setText and by the format pass, both of which raise
            // m_programmatic.
            if (!m_programmatic)
                _notify();
        });
        // Goes through setText, so the first fill does not call onChanged and the text gets the
        // line height.
        setText(text.left(m_options.maxLength < 0 ? text.size() : m_options.maxLength));
        column->addWidget(m_multi);
    }
    field()->installEventFilter(this);
    field()->setAccessibleName(title.isEmpty() ? hintText : title); // Qt reads no placeholder of a text edit

    // The clear icon shows while the field holds text.
    if (m_options.isNeedClearIcon) {
        // The icon is a child of the field and is placed by the Resize branch of the event filter.
        // A tap clears the field through setText, so clearing does not call onChanged.
        m_clear = new InkWellIcon(
            MaterialIcons::cancel,
            [this] { setText(QString()); },
            kClearIconSize, false, 0, QColor::fromRgba(0xA8183437), QColor(0xFFF4F4F4), field());
        QMargins padding = m_options.contentPadding;
        // The right padding grows by 26 (a 20 px icon plus a 6 px inset), so 16 becomes 42 and
        // text stops before the icon; _applyStyle reads this widened value.
        padding.setRight(padding.right() + kClearIconSize + kClearIconInset);
        m_options.contentPadding = padding;
        const auto follow = [this] { m_clear->setVisible(!this->text().isEmpty()); };
        if (m_line)
            connect(m_line, &QLineEdit::textChanged, m_clear, follow);
        else
            connect(m_multi, &QTextEdit::textChanged, m_clear, follow);
        // Sets the icon's starting visibility for the initial text.
        follow();
    }
    _applyStyle(false);
}

QWidget *AiInputView::field() const { return m_line ? static_cast<QWidget *>(m_line) : m_multi; }

QString AiInputView::text() const { return m_line ? m_line->text() : m_multi->toPlainText(); }

void AiInputView::setText(const QString &text)
{
    // Stays raised for the whole call, so the textChanged handler skips onChanged; it is restored
    // on return.
    QScopedValueRollback guard(m_programmatic, true);
    if (m_line) {
        m_line->setText(text);
    } else {
        m_multi->setPlainText(text);
        // Covers the whole replaced document; _applyLineHeight returns at once if every paragraph
        // already has the format.
        _applyLineHeight(0, m_multi->document()->characterCount());
    }
}

int AiInputView::_heightOfLines(const QFont &font, qreal documentMargin) const
{
    // Laid out for real, so a taller fallback font for Chinese text is counted too.
    QTextDocument probe;
    probe.setDefaultFont(font);
    probe.setDocumentMargin(documentMargin);
    QStringList lines;
    for (int i = 0; i < m_maxLines; ++i)
        lines << QStringLiteral("中Ag");
    QTextCursor cursor(&probe);
    cursor.insertText(lines.join(QLatin1Char('\n')));
    cursor.select(QTextCursor::Document);
    // Uses the field's 1.5 line height, so the probe matches what maxLines real lines take.
    cursor.mergeBlockFormat(fieldLineFormat());
    // Rounded up, so a fractional height never cuts off the last line.
    return qCeil(probe.size().height());
}

void AiInputView::_applyLineHeight(int from, int to)
{
    // Its own format merge raises another contentsChange; this guard stops that from recursing.
    if (m_formatting)
        return;
    QTextDocument *doc = m_multi->document();
    const int last = doc->characterCount() - 1;
    // from and to are clamped because a trim can leave them past the end. end is the block after
    // the one holding `to`, or invalid at the document's end.
    QTextBlock block = doc->findBlock(qBound(0, from, last));
    const QTextBlock end = doc->findBlock(qBound(0, to, last)).next();
    bool missing = false;
    // Stops at the first unformatted block; one such block is enough to reformat the whole range.
    for (QTextBlock b = block; b.isValid() && b != end && !missing; b = b.next())
        missing = !hasLineHeight(b);
    if (!missing)
        return; // typing inside formatted paragraphs: nothing to do
    QScopedValueRollback formatting(m_formatting, true);
    // Format changes also emit textChanged; this keeps them from reaching onChanged.
    QScopedValueRollback programmatic(m_programmatic, true);
    QTextCursor cursor(doc);
    // Part of the edit that brought the paragraphs in, so one undo takes both back.
    cursor.joinPreviousEditBlock();
    cursor.setPosition(block.position());
    // Selects up to the last character of the range's last block, or up to the document's last
    // position when the range runs to the end.
    cursor.setPosition(end.isValid() ? end.position() - 1 : last, QTextCursor::KeepAnchor);
    cursor.mergeBlockFormat(fieldLineFormat());
    cursor.endEditBlock();
}

void AiInputView::_notify()
{
    if (m_onChanged)
        m_onChanged(text());
}

void AiInputView::_enforceMaxLength(int position, int added)
{
    // With no limit, or a change that adds nothing (a removal or a format change), there is
    // nothing to trim.
    if (m_options.maxLength < 0 || added <= 0)
        return;
    QTextDocument *doc = m_multi->document();
    // characterCount() includes the final paragraph separator.
    const int overflow = doc->characterCount() - 1 - m_options.maxLength;
    if (overflow <= 0)
        return;
    // Drop the tail of what was just inserted, never older text; keep surrogate pairs whole.
    int end = position + added;
    // The cut never starts before the insertion: pasting 5 characters at 8 with overflow 3 gives
    // end 13 and start 10, which keeps the first 2 pasted characters.
    int start = qMax(position, end - overflow);
    const QString all = doc->toPlainText();
    // If the cut would begin on the low half of a surrogate pair, it moves back one to remove the
    // whole character, which leaves the text one under the limit.
    if (start > 0 && start < all.size() && all.at(start).isLowSurrogate())
        --start;
    QTextCursor cursor(doc);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    // Leaves the caret where the removed tail began.
    m_multi->setTextCursor(cursor);
}

bool AiInputView::eventFilter(QObject *watched, QEvent *event)
{
    // Only the field's own events are handled here; every event still goes on to the base filter.
    if (watched == field()) {
        switch (event->type()) {
        case QEvent::FocusIn:
            _applyStyle(true);
            break;
        case QEvent::FocusOut:
            _applyStyle(false);
            break;
        case QEvent::Resize:
            // The corner radius depends on the height, so a resize rebuilds the style with the
            // current focus state.
            _applyStyle(field()->hasFocus());
            if (m_clear)
                m_clear->move(field()->width() - kClearIconSize - kClearIconInset,
                              (field()->height() - kClearIconSize) / 2);
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AiInputView::_applyStyle(bool focused)
{
    // The radius is capped at half the field's height (at least 1): a 40 px single-line field gets
    // 20 instead of 56, a full pill.
    const int radius = m_maxLines == 1 ? 56 : 20;
    const QMargins &p = m_options.contentPadding;
    const QString border = focused ? QStringLiteral("1px solid #c4c4c4") : QStringLiteral("1px solid transparent");
    const QString type = m_line ? QStringLiteral("QLineEdit") : QStringLiteral("QTextEdit");
    field()->setStyleSheet(QStringLiteral("%1 { background: #292929; color: white; border: %2; border-radius: %3px;"
                                          " padding: %4px %5px %6px %7px; selection-background-color: #0257f6; }"
                                          "%1:hover { background: #303234; }"
                                          "QScrollBar:vertical { width: 6px; background: transparent; }"
                                          "QScrollBar::handle:vertical { background: #5a5a5a; border-radius: 3px;"
                                          " min-height: 20px; }"
                                          "QScrollBar::add-line, QScrollBar::sub-line, QScrollBar::add-page,"
                                          " QScrollBar::sub-page { height: 0; background: transparent; }")
                               .arg(type, border)
                               .arg(qMin(radius, qMax(1, field()->height() / 2)))
                               .arg(p.top())
                               .arg(p.right())
                               .arg(p.bottom())
                               .arg(p.left()));
    // The placeholder colour is set through the palette; the style sheet sets no placeholder
    // colour.
    QPalette pal = field()->palette();
    pal.setColor(QPalette::PlaceholderText, QColor(0x78, 0x78, 0x78));
    pal.setColor(QPalette::Text, Qt::white);
    field()->setPalette(pal);
}

/*
 * Exposes a MarkDownView to assistive technology as static, read-only, selectable text. A factory
 * installed once maps the view's class name to this interface. Name and text queries come from a
 * plain reading text built from the view's shown blocks; it is rebuilt only when the shown source
 * text changes and reused otherwise.
 */
#include "ui/markdown/markdown_accessible.h"

#include "ui/markdown/markdown_reading_text.h"
#include "ui/markdown/markdown_view.h"

#include <algorithm>

namespace {
QAccessibleInterface *markdownFactory(const QString &key, QObject *object)
{
    // Other keys and objects get null, so any other factory or the default interface applies to
    // them.
    if (key == QLatin1String("MarkDownView"))
        if (auto *view = qobject_cast<MarkDownView *>(object))
            return new MarkdownAccessible(view);
    return nullptr;
}
} // namespace

MarkdownAccessible::MarkdownAccessible(MarkDownView *view) : QAccessibleWidget(view, QAccessible::StaticText) {}

void MarkdownAccessible::install()
{
    // The function-local static runs the install only on the first call, however many views call
    // it.
    static const bool installed = [] {
        QAccessible::installFactory(&markdownFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

MarkDownView *MarkdownAccessible::view() const { return static_cast<MarkDownView *>(widget()); }

const QString &MarkdownAccessible::readingText() const
{
    // The blocks parsed for the text shown; while the worker parses a newer text, the text
    // made before stands.
    if (const MarkdownBlockStream *shown = view()->shownBlocks()) {
        // Comparing the sizes first avoids a full string comparison when the lengths differ.
        if (shown->text().size() != m_source.size() || shown->text() != m_source) {
            m_source = shown->text();
            m_reading = markdownReadingText(shown->blocks());
        }
    }
    return m_reading;
}

void *MarkdownAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString MarkdownAccessible::text(QAccessible::Text type) const
{
    // An accessible name set on the widget takes precedence; otherwise the whole reading text
    // serves as the name.
    if (type == QAccessible::Name && widget()->accessibleName().isEmpty())
        return readingText();
    return QAccessibleWidget::text(type);
}

QAccessible::State MarkdownAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

// Reports no selection: both offsets are 0.
void MarkdownAccessible::selection(int, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
}

QString MarkdownAccessible::text(int startOffset, int endOffset) const
{
    const QString &all = readingText();
    // Offsets are clamped into the text, and a negative end means the end of the text, so text(5,
    // -1) on a 12-character text returns its last 7 characters.
    startOffset = std::clamp(startOffset, 0, int(all.size()));
    endOffset = endOffset < 0 ? int(all.size()) : std::clamp(endOffset, startOffset, int(all.size()));
    return all.mid(startOffset, endOffset - startOffset);
}

int MarkdownAccessible::characterCount() const { return int(readingText().size()); }

// Reports one run with no attributes that covers the whole text.
QString MarkdownAccessible::attributes(int, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

#pragma once

#include "base/rx.h"

#include <QString>

// What logic knows of one text box: its text and its caret (or selection). Every change of
// either notifies, as the box's own change notifications do; the caret starts nowhere (-1)
// until the box reports it.
class TextBoxModel
{
public:
    TextBoxModel() = default;
    explicit TextBoxModel(QString text) : m_text(std::move(text)) {}
    TextBoxModel(const TextBoxModel &) = delete;
    TextBoxModel &operator=(const TextBoxModel &) = delete;

    const QString &text() const { return m_text; }
    int selectionStart() const { return m_start; }
    int selectionEnd() const { return m_end; }

    // A new text puts the caret behind it.
    void setText(const QString &text)
    {
        if (text == m_text)
            return;
        m_text = text;
        m_start = m_end = int(text.size());
        emit m_notifier.changed();
    }
    void clear() { setText({}); }
    void setSelection(int start, int end)
    {
        if (start == m_start && end == m_end)
            return;
        m_start = start;
        m_end = end;
        emit m_notifier.changed();
    }

    QMetaObject::Connection listen(const QObject *context, std::function<void()> fn) const
    {
        return QObject::connect(&m_notifier, &RxNotifier::changed, context, std::move(fn));
    }
    const RxNotifier *notifier() const { return &m_notifier; }

private:
    QString m_text;
    int m_start = -1;
    int m_end = -1;
    mutable RxNotifier m_notifier;
};

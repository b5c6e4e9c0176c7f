#pragma once

#include "base/rx.h"
#include "model/assistant/ai_replay_enum_interface.h"
#include "ui/shell/window_popup.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class InkWell;

// A drop-down over the values of one reply-setting enum: its title, then a field with the
// current value that opens a menu of every value.
class AiReplyDropView : public QWidget
{
    Q_OBJECT
public:
    using Value = const AiReplyEnumInterface *;

    AiReplyDropView(const QString &title, std::vector<Value> allValue, std::function<Value()> curValue,
                    const RxNotifier *curValueChanged, Rx<bool> &openObs, std::function<void(Value)> onSelected,
                    QWidget *parent = nullptr);

    // A drop-down over `E`, on the controller's selection and open flag.
    template <class E>
    static AiReplyDropView *of(const QString &title, const Rx<const E *> &curValue, Rx<bool> &openObs,
                               std::function<void(const E *)> onSelected, QWidget *parent)
    {
        std::vector<Value> all(E::values().begin(), E::values().end());
        return new AiReplyDropView(
            title, std::move(all), [&curValue]() -> Value { return curValue(); }, curValue.notifier(), openObs,
            [onSelected = std::move(onSelected)](Value v) { onSelected(static_cast<const E *>(v)); }, parent);
    }

    InkWell *field() const { return m_field; }
    // The open menu's entries, in order; empty while it is closed.
    QList<InkWell *> menuEntries() const;

private:
    void _openMenu();

    std::vector<Value> m_allValue;
    std::function<Value()> m_curValue;
    Rx<bool> &m_openObs;
    std::function<void(Value)> m_onSelected;
    InkWell *m_field;
    QPointer<WindowPopup> m_popup;
};

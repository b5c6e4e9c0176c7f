#pragma once

#include "base/rx.h"
#include "model/paint/ai_paint_enum_interface.h"
#include "ui/widgets/ink_well.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class WindowPopup;

// The face of an option drop-down: 48 high, fully rounded, the chosen text or "请选择",
// and at its right a close icon (while a value is chosen and the pointer is over the face)
// or a drop-down arrow.
class AiPaintDropFace : public InkWell
{
    Q_OBJECT
public:
    static constexpr int kHeight = 48;

    AiPaintDropFace(std::function<void()> onOpen, std::function<void()> onClear, QWidget *parent = nullptr);

    void setText(const QString &text, bool chosen);
    void setOpen(bool open);
    const QString &text() const { return m_text; }
    // Whether the close icon shows now.
    bool showsClear() const { return m_chosen && isHovered(); }
    QRect iconRect() const;

signals:
    void hoverChanged(bool hovered);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_onClear;
    QString m_text;
    bool m_chosen = false;
    bool m_open = false;
};

// A drop-down of one advanced option: its title in a column 100 wide, then the face of a
// menu that lists every value; choosing a value keeps it, choosing it again keeps it too.
class AiPaintDropView : public QWidget
{
    Q_OBJECT
public:
    using Value = const AiPaintEnumInterface *;

    AiPaintDropView(const QString &title, std::vector<Value> allValue, std::function<Value()> curValue,
                    const RxNotifier *curChanged, Rx<bool> &openObs, std::function<void(Value)> onSelected,
                    std::function<void()> onClear, QWidget *parent = nullptr);

    AiPaintDropFace *face() const { return m_face; }
    // The open menu's panel, if any.
    QWidget *menu() const;
    Rx<bool> isHover{false};

private:
    void _open();
    void _sync();

    std::vector<Value> m_allValue;
    std::function<Value()> m_curValue;
    Rx<bool> &m_openObs;
    std::function<void(Value)> m_onSelected;
    AiPaintDropFace *m_face;
    QPointer<WindowPopup> m_popup;
};

// A drop-down bound to one of the editor's choices.
template <class E>
AiPaintDropView *makeAiPaintDropView(const QString &title, Rx<const E *> &choice, Rx<bool> &openObs,
                                     std::function<void(const E *)> onSelected, std::function<void()> onClear,
                                     QWidget *parent = nullptr)
{
    std::vector<AiPaintDropView::Value> all;
    for (const E *value : E::values())
        all.push_back(value);
    return new AiPaintDropView(
        title, std::move(all), [&choice]() -> AiPaintDropView::Value { return choice(); }, choice.notifier(), openObs,
        [onSelected = std::move(onSelected)](AiPaintDropView::Value v) { onSelected(static_cast<const E *>(v)); },
        std::move(onClear), parent);
}

#pragma once

#include "ui/widgets/ink_well.h"

#include <QColor>

#include <functional>

class QVariantAnimation;

// The circular send/stop button. It calls onSend in its dimmed state too: the caller
// decides whether anything is sent.
class NewSendBtnView : public InkWell
{
    Q_OBJECT
public:
    static constexpr int kSide = 32;
    static inline const QColor kActiveFill{0xFF0257F6};
    static inline const QColor kDimFill = QColor::fromRgba(0x300C3EC6);

    NewSendBtnView(bool canSend, bool generating, std::function<void()> onSend, std::function<void()> onStop = {},
                   QWidget *parent = nullptr);

    void setState(bool canSend, bool generating);
    bool canSend() const { return m_canSend; }
    bool generating() const { return m_generating; }
    char16_t icon() const;
    QColor iconColor() const;
    // The fill the state asks for, and the one drawn right now (mid-animation they differ).
    QColor targetFill() const;
    QColor currentFill() const { return m_fill; }

    QSize sizeHint() const override { return QSize(kSide, kSide); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void _onTap();
    // What it does now, to a screen reader.
    void _syncName();

    bool m_canSend;
    bool m_generating;
    std::function<void()> m_onSend;
    std::function<void()> m_onStop;
    QColor m_fill;
    QVariantAnimation *m_animation;
};

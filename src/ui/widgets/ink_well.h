#pragma once

#include <QWidget>

#include <functional>

// A tappable area that knows whether the pointer is over it. Views draw themselves
// from `isHovered()`; a left click released inside runs `onTap`. It never takes the keyboard focus.
class InkWell : public QWidget
{
    Q_OBJECT
public:
    explicit InkWell(std::function<void()> onTap, QWidget *parent = nullptr);

    bool isHovered() const { return m_hovered; }
    void setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }

signals:
    void tapped();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void tap();

    std::function<void()> m_onTap;
    bool m_hovered = false;
    bool m_pressed = false;
};

#pragma once

#include <QAccessible>
#include <QWidget>

#include <functional>
#include <optional>

// The one clickable area every tappable view is built on. Views draw themselves from
// `isHovered()`; a left click released inside, Space or Return runs `onTap`. It is a Tab
// stop (never focused by a click: the keys stay where the user left them), its focus is
// drawn when it came from the keyboard (focus_ring.h), and a screen reader meets it as a
// control (control_access.h): its role says what it does, its name is its accessible name,
// else `label()`, else the text of the labels inside it, else its tool tip, else what its
// icon stands for.
class InkWell : public QWidget
{
    Q_OBJECT
public:
    explicit InkWell(std::function<void()> onTap, QWidget *parent = nullptr);

    bool isHovered() const { return m_hovered; }
    void setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }
    // Runs what a click runs (an accessibility client's press action, a key).
    void activate();

    QAccessible::Role accessibleRole() const { return m_role; }
    void setAccessibleRole(QAccessible::Role role) { m_role = role; }
    // The whole text this control shows (painted, and maybe elided); its name when it has no
    // accessible name of its own.
    QString label() const { return m_label; }
    void setLabel(const QString &label);
    // What an icon alone says it does ("关闭"), the last name to fall back on.
    QString iconName() const { return m_iconName; }
    void setIconName(const QString &name) { m_iconName = name; }
    // A page tab or list entry that is the chosen one.
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // Shown as unable to act now (it may still answer a tap, with a word why).
    bool isAvailable() const { return m_available; }
    void setAvailable(bool available);
    // A check box's state; none for every other control.
    std::optional<bool> checked() const { return m_checked; }
    void setChecked(std::optional<bool> checked);

signals:
    void tapped();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void notifyState(QAccessible::State changed);

    std::function<void()> m_onTap;
    QString m_label;
    QString m_iconName;
    QAccessible::Role m_role = QAccessible::Button;
    std::optional<bool> m_checked;
    bool m_selected = false;
    bool m_available = true;
    bool m_hovered = false;
    bool m_pressed = false;
    bool m_spaceDown = false;
};

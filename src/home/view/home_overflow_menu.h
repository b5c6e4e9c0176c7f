#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

// The main window's overflow menu: an in-window popup layer over the whole window. A
// press outside the menu or Esc closes it; choosing an entry closes it, then runs it.
class HomeOverflowMenu : public QWidget
{
    Q_OBJECT
public:
    struct Entry {
        QString text;
        std::function<void()> action;
    };

    // Opens over `anchor`'s window, next to `anchor`'s right edge, 200 px above its top.
    static HomeOverflowMenu *open(QWidget *anchor, std::vector<Entry> entries);

    QWidget *panel() const { return m_panel; }
    // Runs the entry of that label as a click would; false when there is none.
    bool choose(const QString &text);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    HomeOverflowMenu(QWidget *window, QWidget *anchor, std::vector<Entry> entries);
    void _place(QWidget *anchor);

    std::vector<Entry> m_entries;
    QWidget *m_panel;
};

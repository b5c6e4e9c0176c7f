#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

// The main window's overflow menu, shown in a window popup next to its anchor's right
// edge, 200 px above its top. Choosing an entry closes the menu, then runs it.
class HomeOverflowMenu : public QWidget
{
    Q_OBJECT
public:
    struct Entry {
        QString text;
        std::function<void()> action;
    };

    static HomeOverflowMenu *open(QWidget *anchor, std::vector<Entry> entries);

    // Runs the entry of that label as a click would; false when there is none.
    bool choose(const QString &text);

private:
    explicit HomeOverflowMenu(std::vector<Entry> entries);

    std::vector<Entry> m_entries;
};

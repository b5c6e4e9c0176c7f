#pragma once

#include <QAccessible>
#include <QObject>
#include <QPointer>

class InkWell;
class QWidget;

// A list, a grid or a menu as one Tab stop: of the InkWells under `container` that have the
// item role, only the current one (the chosen one, else the first) is reached by Tab; the
// arrows (and Home/End) move the focus between them, by their places on screen, scrolling
// a list that makes its rows as they come into view. Space and Return act as on any InkWell.
class KeyList : public QObject
{
    Q_OBJECT
public:
    // `container` is met as a list (or a menu, for menu items) whose items have `itemRole`;
    // a scroll area the list is the content of is no Tab stop of its own while it has items.
    static KeyList *attach(QWidget *container, QAccessible::Role itemRole = QAccessible::ListItem);
    // The list `item` belongs to, if any.
    static KeyList *of(const QWidget *item);

    // Makes the Tab stop right again once the items have changed (soon, not now).
    void resync();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyList(QWidget *container, QAccessible::Role itemRole);
    QList<InkWell *> items() const;
    void sync();
    bool move(int key);
    InkWell *neighbour(const QList<InkWell *> &items, InkWell *from, int key) const;

    QWidget *m_container;
    QAccessible::Role m_itemRole;
    QPointer<InkWell> m_current;
    QPointer<QWidget> m_area;
    Qt::FocusPolicy m_areaPolicy = Qt::NoFocus;
    bool m_pending = false;
};

#pragma once

#include <QWidget>

#include <functional>

class QHBoxLayout;
class QPushButton;

// A row of page numbers: "上一页", up to five numbers around the current page, "下一页".
// Choosing a page reports it; the bar shows what it is told.
class PageNumberBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kShownNumbers = 5;

    explicit PageNumberBar(std::function<void(int page)> onPage, QWidget *parent = nullptr);

    void setPages(int current, int total);
    int current() const { return m_current; }
    int total() const { return m_total; }
    // The page numbers shown, in order.
    QList<int> shownNumbers() const;
    QPushButton *numberButton(int page) const;
    QPushButton *previousButton() const { return m_previous; }
    QPushButton *nextButton() const { return m_next; }

private:
    void _rebuild();

    std::function<void(int)> m_onPage;
    int m_current = 1;
    int m_total = 1;
    QHBoxLayout *m_numbers;
    QPushButton *m_previous;
    QPushButton *m_next;
};

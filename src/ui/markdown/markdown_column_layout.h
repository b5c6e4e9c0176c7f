#pragma once

#include <QLayout>

#include <array>
#include <utility>
#include <vector>

// Items stacked top to bottom at the full width, each as high as it asks for that width. It
// keeps its height for the last few widths asked: layouts above ask at the width they hint
// and at the width they give, and a one-width memory would walk every block at each.
class MarkdownColumnLayout final : public QLayout
{
public:
    explicit MarkdownColumnLayout(QWidget *parent = nullptr);
    ~MarkdownColumnLayout() override;

    void insertWidget(int index, QWidget *widget);

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    int minimumHeightForWidth(int width) const override { return heightForWidth(width); }
    Qt::Orientations expandingDirections() const override { return {}; }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;
    void invalidate() override;

private:
    static int itemHeight(QLayoutItem *item, int width);

    std::vector<QLayoutItem *> m_items;
    mutable std::array<std::pair<int, int>, 4> m_heights{}; // width, height; width -1: none
    mutable size_t m_nextSlot = 0;
};

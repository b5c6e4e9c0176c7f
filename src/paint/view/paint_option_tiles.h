#pragma once

#include "ui/widgets/ink_well.h"

#include <QPixmap>
#include <QScrollArea>
#include <QSizeF>

#include <vector>

// A 70 x 70 tappable option that draws itself selected or not.
class PaintOptionTile : public InkWell
{
    Q_OBJECT
public:
    static constexpr int kSide = 70;

    explicit PaintOptionTile(std::function<void()> onTap, QWidget *parent = nullptr);

    // Chosen among its row: met as a checked radio button.
    void setSelected(bool selected);
};

// A ratio chip: a white outline in the ratio's proportions over its display text; filled
// blue while selected.
class PaintRatioChip : public PaintOptionTile
{
    Q_OBJECT
public:
    PaintRatioChip(const QString &text, QSizeF outline, std::function<void()> onTap, QWidget *parent = nullptr);

    const QString &text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QSizeF m_outline;
};

// A style tile: the style's picture with rounded corners and its word on a dark band over
// the bottom edge; a blue border while selected.
class PaintStyleTile : public PaintOptionTile
{
    Q_OBJECT
public:
    PaintStyleTile(const QString &picture, const QString &word, std::function<void()> onTap,
                   QWidget *parent = nullptr);

    const QString &word() const { return m_word; }
    // The picture as loaded from the application's assets (null when missing).
    const QPixmap &picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
    QString m_word;
};

// A row of 70 px tiles with a gap of 10, scrolled sideways when it is wider than its place.
class PaintTileRow : public QScrollArea
{
    Q_OBJECT
public:
    static constexpr int kGap = 10;

    explicit PaintTileRow(const std::vector<QWidget *> &tiles, QWidget *parent = nullptr);

    // Scrolls so that tile `index` starts the visible part, as far as the row allows.
    void jumpToIndex(int index);
};

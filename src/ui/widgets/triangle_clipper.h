#pragma once

#include <QPainterPath>
#include <QWidget>

// Clips its child to a shape given by `getClip` for the box size.
class ShapeClipper : public QWidget
{
    Q_OBJECT
public:
    using ClipFn = QPainterPath (*)(const QSizeF &size);
    ShapeClipper(ClipFn clip, QWidget *child, QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ClipFn m_clip;
    QWidget *m_child;
};

// The triangle with corners bottom left, top middle and bottom right (pointing up).
class TriangleClipper : public ShapeClipper
{
    Q_OBJECT
public:
    explicit TriangleClipper(QWidget *child, QWidget *parent = nullptr) : ShapeClipper(&getClip, child, parent) {}
    static QPainterPath getClip(const QSizeF &size);
};

// The path (0, -h), (w / 2, h), (w, -h): inside a w × h box it leaves the downward
// triangle (w / 4, 0), (3w / 4, 0), (w / 2, h).
class TriangleClipper2 : public ShapeClipper
{
    Q_OBJECT
public:
    explicit TriangleClipper2(QWidget *child, QWidget *parent = nullptr) : ShapeClipper(&getClip, child, parent) {}
    static QPainterPath getClip(const QSizeF &size);
};

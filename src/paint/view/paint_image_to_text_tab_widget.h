/*
 * Declares the describe tab widget. Its accessors expose the title, the slot row and the describe
 * button, which the constructor builds from the controller.
 */
#pragma once

#include <QWidget>

class NewAiBtnView;
class NewPainEditController;
class PaintImageSlotRow;
class PaintSectionTitle;

// The describe tab: one picture and "生成文案".
class PaintImageToTextTabWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PaintImageToTextTabWidget(NewPainEditController *controller, QWidget *parent = nullptr);

    PaintSectionTitle *imageTitle() const { return m_title; }
    PaintImageSlotRow *slotRow() const { return m_slots; }
    NewAiBtnView *describeButton() const { return m_describe; }

private:
    PaintSectionTitle *m_title;
    PaintImageSlotRow *m_slots;
    NewAiBtnView *m_describe;
};

#pragma once

#include <QWidget>

class NewPainEditController;
class PaintImageSlotRow;
class PaintSectionTitle;

// The reference pictures of the drawing tab: the title "参考图" with its help, and one
// slot per entry of the editor's `imageList`.
class AiPaintBaseImageView : public QWidget
{
    Q_OBJECT
public:
    explicit AiPaintBaseImageView(NewPainEditController *controller, QWidget *parent = nullptr);

    PaintSectionTitle *title() const { return m_title; }
    PaintImageSlotRow *slotRow() const { return m_slots; }

private:
    PaintSectionTitle *m_title;
    PaintImageSlotRow *m_slots;
};

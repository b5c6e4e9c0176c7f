#pragma once

#include "ui/widgets/ink_well.h"

// One entry of the main window's left rail: a pill with the icon, the label below it.
class LeftMenuButton : public InkWell
{
    Q_OBJECT
public:
    LeftMenuButton(char16_t icon, bool selected, const QString &text, std::function<void()> onTap,
                   QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool selected() const { return m_selected; }
    QString text() const { return m_text; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    char16_t m_icon;
    bool m_selected;
    QString m_text;
};

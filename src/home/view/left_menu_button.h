#pragma once

#include "ui/widgets/ink_well.h"

// One entry of the main window's left rail: a pill with the icon, the label below it; a
// page tab, selected while its page is shown.
class LeftMenuButton : public InkWell
{
    Q_OBJECT
public:
    LeftMenuButton(char16_t icon, bool selected, const QString &text, std::function<void()> onTap,
                   QWidget *parent = nullptr);

    bool selected() const { return isSelected(); }
    QString text() const { return m_text; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    char16_t m_icon;
    QString m_text;
};

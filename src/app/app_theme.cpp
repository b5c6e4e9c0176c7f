#include "app/app_theme.h"

#include "ui/shell/ex_theme.h"
#include "ui/widgets/custom_context_menu.h"
#include "ui/widgets/input_method_placement.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

void AppTheme::apply()
{
    // The same widget style everywhere; pages draw their own dark surfaces.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    // SimSun on Windows; the Noto CJK fonts where it is missing. Emoji (the reroll and
    // pan buttons, numbered proposals) come from the colour emoji font where the system has
    // no fallback of its own that draws them (Windows has Segoe UI Emoji).
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Noto Sans CJK"), QStringLiteral("Noto Color Emoji")});
    QApplication::setFont(font);

    const QColor primary = QColor::fromRgba(0xFF0257F6);
    QPalette pal = QApplication::style()->standardPalette();
    pal.setColor(QPalette::Highlight, primary);
    pal.setColor(QPalette::HighlightedText, Qt::white);
    pal.setColor(QPalette::Link, primary);
    QApplication::setPalette(pal);

    // Slim scroll bars that sit quietly on the dark pages.
    qApp->setStyleSheet(QString::fromLatin1(
        "QScrollBar:vertical { background: transparent; width: 8px; margin: 2px; }"
        "QScrollBar:horizontal { background: transparent; height: 8px; margin: 2px; }"
        "QScrollBar::handle { background: rgba(255, 255, 255, 50); border-radius: 2px; }"
        "QScrollBar::handle:hover { background: rgba(255, 255, 255, 90); }"
        "QScrollBar::handle:vertical { min-height: 30px; }"
        "QScrollBar::handle:horizontal { min-width: 30px; }"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"
        // Toggles: the theme's primary when on, its unselected-control colour when off.
        "QCheckBox::indicator { width: 14px; height: 14px; border: 2px solid %1; border-radius: 2px;"
        " background: transparent; }"
        "QCheckBox::indicator:checked { border-color: %2; background: %2;"
        " image: url(:/assets/images/ic_check.svg); }")
                            .arg(ExTheme::unselectedWidgetColor().name(), ExTheme::themePrimaryColor().name()));

    // Qt's own menus (a text field's, a label's) in the dark look of the app's menus.
    styleToolkitMenus();
    // The input method's window on the caret of every field.
    InputMethodPlacement::install();
}

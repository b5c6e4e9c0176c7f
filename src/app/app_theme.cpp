#include "app/app_theme.h"

#include <QApplication>
#include <QFont>
#include <QLocale>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

void AppTheme::apply()
{
    // The same widget style everywhere; pages draw their own dark surfaces.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    // SimSun on Windows; the Noto CJK fonts where it is missing.
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Noto Sans CJK")});
    QApplication::setFont(font);

    const QColor primary = QColor::fromRgba(0xFF0257F6);
    QPalette pal = QApplication::style()->standardPalette();
    pal.setColor(QPalette::Highlight, primary);
    pal.setColor(QPalette::HighlightedText, Qt::white);
    pal.setColor(QPalette::Link, primary);
    QApplication::setPalette(pal);

    // The toolkit's own texts (context menus and the like) are English; ours are Chinese.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

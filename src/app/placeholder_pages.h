#pragma once

// TEMPORARY: the pages of routes whose real screens are not built
// yet, so the route table is complete. Delete each class here when its real one lands
// (and include the real header in app_pages.cpp instead).

#include "ui/shell/ex_theme.h"

#include <QLabel>

class PlaceholderPage : public QLabel
{
public:
    explicit PlaceholderPage(const QString &className) : QLabel(className)
    {
        setObjectName(className);
        setAlignment(Qt::AlignCenter);
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, ExTheme::pcHomeDefaultBgColor());
        pal.setColor(QPalette::WindowText, ExTheme::secondTextColor());
        setPalette(pal);
    }
};

#define SORVEL_PLACEHOLDER_PAGE(Name)                                                                                  \
    class Name : public PlaceholderPage                                                                                \
    {                                                                                                                  \
    public:                                                                                                            \
        Name() : PlaceholderPage(QStringLiteral(#Name)) {}                                                             \
    };

SORVEL_PLACEHOLDER_PAGE(PaintRecommendDetailPage)
SORVEL_PLACEHOLDER_PAGE(NewPaintChatListPage)

#undef SORVEL_PLACEHOLDER_PAGE

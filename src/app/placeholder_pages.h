#pragma once

// TEMPORARY: the pages and page controllers of routes whose real screens are not built
// yet, so the route table is complete. Delete each class here when its real one lands
// (and include the real header in app_pages.cpp instead).

#include "base/controller.h"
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
#define SORVEL_PLACEHOLDER_CONTROLLER(Name)                                                                            \
    class Name : public Controller                                                                                     \
    {                                                                                                                  \
    };

SORVEL_PLACEHOLDER_PAGE(AddDataSetView)
SORVEL_PLACEHOLDER_PAGE(DatasetDetailPageView)
SORVEL_PLACEHOLDER_PAGE(ChatUploadFilePreviewPage)
SORVEL_PLACEHOLDER_PAGE(HitContentTestView)

SORVEL_PLACEHOLDER_CONTROLLER(FileDataSetEditController)
SORVEL_PLACEHOLDER_CONTROLLER(DatasetDetailController)

#undef SORVEL_PLACEHOLDER_PAGE
#undef SORVEL_PLACEHOLDER_CONTROLLER

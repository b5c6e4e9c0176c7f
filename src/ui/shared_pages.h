#pragma once

#include <QVariantMap>

class QWidget;

// Builds the pages pushed by class name rather than by route ("WebPage",
// "PhotoPreviewPage"); null for any other name. The router calls it for toPage.
QWidget *buildSharedPage(const QString &pageClass, const QVariantMap &arguments);

#pragma once

#include <QVariantMap>

class QWidget;

// Builds the pages pushed by class name rather than by route ("WebPage",
// "PhotoPreviewPage"); null for any other name.
QWidget *buildSharedPage(const QString &pageClass, const QVariantMap &arguments);
// Registers those page classes with the router (start-up, once).
void registerSharedPages();

/*
 * Reads the build's version constant, shows it on the page and, when settings exist, copies it
 * into the device information.
 */
#include "account/about_controller.h"

#include "config/app_setting_model.h"

AboutController::AboutController(QObject *parent) : Controller(parent), appSettings(AppSettingModel::current()) {}

void AboutController::getPackageInfo()
{
    const QString packageVersion = QStringLiteral(SORVEL_VERSION);
    if (appSettings)
        appSettings->deviceInfo.version = packageVersion;
    version.set(packageVersion);
}

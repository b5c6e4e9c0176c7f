#pragma once

#include "base/controller.h"
#include "base/rx.h"

#include <QString>

class AppSettingModel;

// The page controller of "/about_page": the application's version.
class AboutController : public Controller
{
    Q_OBJECT
public:
    explicit AboutController(QObject *parent = nullptr);

    AppSettingModel *appSettings;
    Rx<QString> version;

    void onInit() override { getPackageInfo(); }
    // Also copies the version into the device values, so the next streamed request sends it.
    void getPackageInfo();
};

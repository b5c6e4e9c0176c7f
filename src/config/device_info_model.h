#pragma once

#include <QString>

// The values behind the device headers of every request.
struct DeviceInfoModel {
    QString version;
    QString channel;
    QString systemtype;
    QString platform;
    QString appName;

    // The values sent by this client.
    static DeviceInfoModel loadDeviceInfo()
    {
        return {QString(), QStringLiteral("official"), QStringLiteral("1"), QStringLiteral("mac"),
                QStringLiteral("sorvel")};
    }
};

#pragma once

#include <QString>

// Logging facade. error/info write only while the switch is on (start-up turns it off);
// consolePrint always prints "HH:mm:ss.SSS -- text".
class MyLog
{
public:
    static void setEnabled(bool on);
    static bool isEnabled();

    static void error(const QString &message = {});
    static void info(const QString &message);
    static void consolePrint(const QString &text);

    // The line consolePrint writes, without the newline.
    static QString consoleLine(const QString &text);
};

// The sink of uncaught errors: it only logs, nothing is sent anywhere.
class ExceptionUpload
{
public:
    static ExceptionUpload &_getInstance();
    void upload(const QString &error);

private:
    ExceptionUpload() = default;
};

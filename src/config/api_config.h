#pragma once

#include <QString>

#include <optional>

// The current access token, in memory only (the stored copy is the session record).
class ApiConfig
{
public:
    static std::optional<QString> getAccessToken();
    static void setAccessToken(std::optional<QString> token);
};

// The two agreement pages, always on the default business host.
class AppH5UrlConfig
{
public:
    static QString getPrivateUrl();
    static QString getUserProtocolUrl();
};

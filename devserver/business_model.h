#pragma once

#include "devserver/model_data.h"

#include <QString>

#include <functional>

namespace devserver {
class DevServer;

// The business server in memory, under "/api/app/...": SMS sign-in, sign-out, the user's
// profile, feedback with images, the help list; and the agreement pages under "/h5/".
class BusinessModel
{
public:
    explicit BusinessModel(ModelData &data);

    void install(DevServer &business);

    // Where a "sent" SMS code goes: by default a console line (the one place the code is
    // shown, so a developer can sign in). Tests take the code here instead.
    std::function<void(const QString &phone, const QString &code)> onSmsSent;

private:
    ModelData &m_data;
};
} // namespace devserver

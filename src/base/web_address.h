#pragma once

#include <QString>

// A valid http or https address with a host: the only kind that may be fetched from the
// network or handed to the system (a system handler of any other scheme can run code).
bool isWebAddress(const QString &url);

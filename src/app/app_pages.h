#pragma once

#include "ui/shell/page_router.h"

#include <vector>

namespace AppPages {
// The route table, in its order.
std::vector<PageRouter::Route> newPcRoutes();
// The pages pushed by class name.
void registerPageClasses();

inline const QString initialRoute = QStringLiteral("/splash_page");
} // namespace AppPages

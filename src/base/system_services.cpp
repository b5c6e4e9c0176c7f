/*
 * Holds one process-wide SystemServices pointer in a function-local static. install replaces it,
 * and systemServices() falls back to a do-nothing instance while none is installed, so callers
 * need no null check.
 */
#include "base/system_services.h"

namespace {
class NullServices final : public SystemServices
{
public:
    void setClipboardText(const QString &) override {}
    bool setClipboardImageFile(const QString &, QString *error) override
    {
        if (error)
            *error = QStringLiteral("no clipboard");
        return false;
    }
    void showPreviewFileDialog(const QString &, ImageOrigin) override {}
};

SystemServices *&installed()
{
    static SystemServices *s = nullptr;
    return s;
}
} // namespace

void SystemServices::install(SystemServices *services) { installed() = services; }
SystemServices *SystemServices::instance() { return installed(); }

SystemServices &systemServices()
{
    static NullServices none;
    return installed() ? *installed() : none;
}

#include <QtGlobal>

// The images and the icon font live in their own library. Built shared, the linker keeps a
// library only when something refers to it (GCC passes --as-needed on Debian), so the widgets
// library names it here and registers it when it loads. Registering twice is harmless.
static void registerAppResources() { Q_INIT_RESOURCE(sorvel_assets); }
Q_CONSTRUCTOR_FUNCTION(registerAppResources)

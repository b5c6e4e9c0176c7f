#include "app/app_init.h"
#include "app/sorvel_application.h"

int main(int argc, char *argv[])
{
    // No web engine and no OpenGL here: the in-app web pages' views run in the web-view helper.
    QCoreApplication::setOrganizationName(QStringLiteral("Sorvel"));
    QCoreApplication::setApplicationName(QStringLiteral("sorvel"));
    SorvelApplication app(argc, argv);
    AppInit::start();
    return app.exec();
}

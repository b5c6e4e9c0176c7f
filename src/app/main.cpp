#include "app/app_init.h"
#include "app/sorvel_application.h"

int main(int argc, char *argv[])
{
    // The web engine shares GL contexts with the widgets; must precede the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QCoreApplication::setOrganizationName(QStringLiteral("Sorvel"));
    QCoreApplication::setApplicationName(QStringLiteral("sorvel"));
    SorvelApplication app(argc, argv);
    AppInit::start();
    return app.exec();
}

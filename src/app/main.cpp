#include "app/app_init.h"
#include "app/sorvel_application.h"

#include <QLoggingCategory>

int main(int argc, char *argv[])
{
    // The web engine shares GL contexts with the widgets; must precede the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The web engine reports its GL set-up as information when it starts; the app's own
    // start prints only its log lines. Warnings still show.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    QCoreApplication::setOrganizationName(QStringLiteral("Sorvel"));
    QCoreApplication::setApplicationName(QStringLiteral("sorvel"));
    SorvelApplication app(argc, argv);
    AppInit::start();
    return app.exec();
}

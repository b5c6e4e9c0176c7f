#include "devserver/dev_service.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    devserver::DevService service;
    if (!service.listen(8000, 8088)) {
        std::fprintf(stderr, "sorvel-devserver: cannot listen on 127.0.0.1:8000 and 127.0.0.1:8088\n");
        return 1;
    }
    std::printf("sorvel-devserver: AI side %s, business side %s\n", qPrintable(service.ai.origin()),
                qPrintable(service.business.origin()));
    std::fflush(stdout);
    return app.exec();
}

/*
 * Builds both servers over one shared sample dataset, with each model's routes installed at
 * construction.
 */
#include "devserver/dev_service.h"

namespace devserver {

DevService::DevService(QObject *parent) : QObject(parent)
{
    data.loadSample();
    aiModel.install(ai);
    businessModel.install(business);
}

bool DevService::listen(quint16 aiPort, quint16 businessPort)
{
    // If the AI server cannot listen, the business server is not tried.
    return ai.listenLocal(aiPort) != 0 && business.listenLocal(businessPort) != 0;
}

void DevService::reset()
{
    for (DevServer *s : {&ai, &business}) {
        s->clearScripts();
        s->clearRequests();
    }
}
} // namespace devserver

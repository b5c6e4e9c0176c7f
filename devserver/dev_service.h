#pragma once

#include "devserver/ai_model.h"
#include "devserver/business_model.h"
#include "devserver/dev_server.h"
#include "devserver/model_data.h"

#include <QObject>

namespace devserver {

// The local development service: the AI-side server and the business server, with the
// in-memory model of each installed as route handlers. Tests start it on free ports and
// script overrides on top; the sorvel-devserver executable runs it on 8000 and 8088.
class DevService : public QObject
{
    Q_OBJECT
public:
    explicit DevService(QObject *parent = nullptr);

    // Both on 127.0.0.1; 0 picks free ports. False when either cannot listen.
    bool listen(quint16 aiPort = 0, quint16 businessPort = 0);

    // The data outlives the servers, whose pending answers may still refer to it.
    ModelData data;
    AiModel aiModel{data};
    BusinessModel businessModel{data};
    DevServer ai;
    DevServer business;

    // Drops every scripted reply and every recorded request of both servers.
    void reset();
};
} // namespace devserver

#pragma once

#include "devserver/dev_chat_model.h"
#include "devserver/dev_server.h"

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

    DevServer ai;
    DevServer business;
    DevChatModel chat;

    // Drops every scripted reply and every recorded request of both servers.
    void reset();
};
} // namespace devserver

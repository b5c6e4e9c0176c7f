#pragma once

#include "devserver/dev_reply.h"

namespace devserver {
class DevServer;

// The chat of the AI-side server: streamed replies to questions.
class DevChatModel
{
public:
    void install(DevServer &ai);

    // The paced reply lines of one question.
    Reply answer(const DevRequest &request);

    // Pause before each token of a streamed reply.
    ms tokenPause{40};

private:
    qint64 m_nextMsgId = 1000;
};
} // namespace devserver

#pragma once

#include "devserver/dev_reply.h"
#include "devserver/model_call.h"
#include "devserver/model_data.h"

namespace devserver {
class DevServer;

// The AI-side server in memory: assistants, conversations with streamed replies,
// knowledge bases, drawing tasks and recommended works, under "/api/v1/...", and the
// files it serves under "/media/...".
class AiModel
{
public:
    explicit AiModel(ModelData &data) : m_data(data) {}

    void install(DevServer &ai);

    // Pause before each line of a streamed reply.
    ms tokenPause{40};
    // Status reads of a drawing task until it is done.
    int drawPollsToFinish = 4;
    // A document linked to a knowledge base waits for a quarter of this, is processed for
    // the rest, then has its final status.
    ms documentProcessing{2000};

private:
    void installAssistants(DevServer &ai);
    void installChats(DevServer &ai);
    void installStream(DevServer &ai);
    void installKnowledge(DevServer &ai);
    void installPaint(DevServer &ai);
    // Describe, blend and shorten.
    void installPaintTools(DevServer &ai);

    Reply sendMessage(Call &call);
    // Passages of the documents of the assistant's knowledge bases that best match the
    // question, as the "reference" list of a reply.
    Json referencesFor(const Call &call, const AssistantRecord &assistant, const QString &question) const;

    // Records the caller may use; each throws `Rejected` (404) otherwise.
    AssistantRecord &visibleAssistant(const Call &call, qint64 id);
    AssistantRecord &ownAssistant(const Call &call, qint64 id);
    ChatRecord &ownChat(const Call &call, qint64 id);
    DatasetRecord &ownDataset(const Call &call, qint64 id);
    DocumentRecord &ownDocument(const Call &call, qint64 id);
    DrawTaskRecord &ownTask(const Call &call, const QString &taskId);

    Json assistantJson(const Call &call, const AssistantRecord &a) const;
    Json datasetJson(const DatasetRecord &d) const;
    Json documentJson(const Call &call, const DocumentRecord &d) const;
    // The status of a document now, as its processing has gone on since it was queued.
    qint64 statusOf(const DocumentRecord &d) const;
    Json taskJson(const Call &call, const DrawTaskRecord &t) const;
    // What a finished describe reports in place of the client's prompt.
    void describedTaskJson(const Call &call, const DrawTaskRecord &t, Json &j) const;
    // A new task of the caller, and the reply of the submit that made it.
    DrawTaskRecord &addDrawTask(const Call &call, const QString &action, const QString &textPrompt,
                                const QString &parameters, const QString &status = QStringLiteral("SUBMITTED"));
    static Json commitJson(const DrawTaskRecord &t);
    static Json chatJson(const ChatRecord &c);
    static Json messageJson(const Call &call, const MessageRecord &m);

    ModelData &m_data;
};
} // namespace devserver

/*
 * Answers the AI server's send endpoint with a fixed Markdown reply that quotes the question. The
 * reply is streamed three characters per line, each line a {code, msg, data} envelope followed by
 * a newline and paced by tokenPause. Ids come from a per-instance counter, two per question.
 */
#include "devserver/dev_chat_model.h"

#include "devserver/dev_server.h"

namespace devserver {
namespace {
// Splits a reply into tokens of a few characters, as a model would emit them.
QStringList tokens(const QString &text)
{
    QStringList out;
    // Steps are fixed at three characters, and the last piece holds whatever is left: 7 characters
    // give 3, 3, 1.
    for (qsizetype i = 0; i < text.size(); i += 3)
        out << text.mid(i, 3);
    return out;
}

QString replyTo(const QString &question)
{
    return QStringLiteral("你好！你问的是：「%1」。\n\n"
                          "这是本地开发服务的回答，用来演示**流式输出**：\n\n"
                          "1. 文字按词元逐段到达；\n"
                          "2. 支持 Markdown 格式；\n"
                          "3. 代码块也可以：\n\n"
                          "```java\npublic class Hello {\n    public static void main(String[] args) {\n"
                          "        System.out.println(\"Hello\");\n    }\n}\n```\n\n"
                          "还有什么想了解的吗？")
        .arg(question.left(60));
}
} // namespace

void DevChatModel::install(DevServer &ai)
{
    ai.route("POST", QStringLiteral("/api/v1/chat/send-msg/"), [this](const DevRequest &r) { return answer(r); });
}

Reply DevChatModel::answer(const DevRequest &request)
{
    const auto body = request.json();
    // A missing or non-string message, or a chat_id that is not an integer, produces a one-line
    // stream with code 400 and no data.
    if (!body || !body->is_object() || !body->contains("message") || !(*body)["message"].is_string() ||
        !body->contains("chat_id") || !(*body)["chat_id"].is_number_integer())
        return Reply::lines({streamLine(400, QStringLiteral("参数错误"), std::nullopt)});
    const qint64 chatId = (*body)["chat_id"].get<qint64>();
    // Each question takes two ids: on the first call, 1000 goes to the user message and 1001 to
    // the reply.
    const qint64 userMsgId = m_nextMsgId++;
    const qint64 aiMsgId = m_nextMsgId++;
    const QString question = QString::fromStdString((*body)["message"].get<std::string>());

    std::vector<StreamStep> steps;
    const auto line = [&](const Json &data) {
        const Json envelope = streamLine(200, QStringLiteral("success"), data);
        steps.push_back({QByteArray::fromStdString(envelope.dump()) + '\n', tokenPause});
    };
    // Only this opening line carries user_msg_id, and its token is empty.
    line({{"type", "text"}, {"token", ""}, {"chat_id", chatId}, {"user_msg_id", userMsgId}, {"ai_msg_id", aiMsgId}});
    for (const QString &t : tokens(replyTo(question)))
        line({{"type", "text"}, {"token", t.toStdString()}, {"chat_id", chatId}, {"ai_msg_id", aiMsgId}});
    return Reply::stream(std::move(steps));
}
} // namespace devserver

/*
 * Turns server records into view models and splits reply text around "<think>" tags. convertMsg
 * and convertMsgFromApi copy optional fields into fresh shared models, filling absent ones with
 * empty strings or false. The tag helpers look only at the first occurrence of each tag. Together
 * they separate the part inside the tags from the part after them, and trim a partly received
 * closing tag. isAfterOneDay reads the leading year-month-day of a timestamp and compares calendar
 * days with the clock.
 */
#include "config/kavri_utils.h"

#include "base/clock.h"
#include "model/chat/chat_msg_model.h"
#include "model/chat/conversation_list_model.h"
#include "model/paint/draw_pic_chat_model.h"
#include "model/paint/midjourney_data.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>

namespace {
const QString kThinkOpen = QStringLiteral("<think>");
const QString kThinkClose = QStringLiteral("</think>");
} // namespace

std::shared_ptr<ChatMsgModel> KavriUtils::convertMsg(const ConversationListModel &m)
{
    // A record without an id yields null rather than a model.
    if (!m.id)
        return nullptr;
    auto msg = std::make_shared<ChatMsgModel>();
    msg->msgId = *m.id;
    // Only a sender value of 1 counts as the user's own message; any other value does not.
    msg->isMe = m.sender == 1;
    msg->text = m.content.value_or(QString());
    if (m.reference)
        msg->references = *m.reference;
    msg->isViolation = m.is_violation.value_or(false);
    msg->stopByUser = m.is_stopped.value_or(false);
    if (m.upload_file_list)
        msg->uploadFileList = *m.upload_file_list;
    return msg;
}

bool KavriUtils::containsThinkTags(const QString &text)
{
    return text.contains(kThinkOpen) || text.contains(kThinkClose);
}

bool KavriUtils::containsBothThinkTags(const QString &text)
{
    return text.contains(kThinkOpen) && text.contains(kThinkClose);
}

bool KavriUtils::onlyContainsThink(const QString &text)
{
    return text.contains(kThinkOpen) && !text.contains(kThinkClose);
}

QString KavriUtils::substringAfterThink(const QString &text)
{
    const qsizetype open = text.indexOf(kThinkOpen);
    // Everything after the first "<think>", including any closing tag; empty when there is no
    // opening tag.
    return open < 0 ? QString() : text.mid(open + kThinkOpen.size());
}

QString KavriUtils::substringBetweenThinkTags(const QString &text)
{
    const qsizetype open = text.indexOf(kThinkOpen);
    const qsizetype close = text.indexOf(kThinkClose);
    if (open < 0 || close < 0)
        return QString();
    // Both searches find the first occurrence. With "a<think>b</think>c", start is 8 and close is
    // 9, which gives "b".
    const qsizetype start = open + kThinkOpen.size();
    // A closing tag before the end of the opening one encloses nothing.
    return close < start ? QString() : text.mid(start, close - start);
}

// With both tags, the result is the text after the first closing tag. With only an opening tag, it
// is empty. Anything else, including a lone closing tag, comes back unchanged.
QString KavriUtils::substringAfterCloseThink(const QString &text)
{
    if (containsBothThinkTags(text))
        return text.mid(text.indexOf(kThinkClose) + kThinkClose.size());
    if (onlyContainsThink(text))
        return QString();
    return text;
}

QString KavriUtils::withoutPartialCloseThink(const QString &text)
{
    // Tries the longest proper prefix of "</think>" first, down to a lone "<", and drops the first
    // one the text ends with; a complete closing tag is never removed. Example: "abc</th" ends
    // with the four-character prefix and becomes "abc".
    for (qsizetype length = std::min(kThinkClose.size() - 1, text.size()); length > 0; --length)
        if (text.endsWith(QStringView(kThinkClose).left(length)))
            return text.left(text.size() - length);
    return text;
}

// Drops two leading newlines, or one if only one is there; "\n\n\nx" becomes "\nx".
QString KavriUtils::removeLeadingDoubleNewline(const QString &text)
{
    if (text.startsWith(QLatin1String("\n\n")))
        return text.mid(2);
    if (text.startsWith(QLatin1Char('\n')))
        return text.mid(1);
    return text;
}

QString KavriUtils::removeTrailingNewline(const QString &text)
{
    // Strips every trailing '\n', not just one; "a\n\n" becomes "a", and text made only of
    // newlines becomes empty.
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char('\n'))
        --end;
    return text.left(end);
}

std::shared_ptr<DrawPicChatModel> KavriUtils::convertMsgFromApi(const MidjourneyData &data)
{
    auto card = std::make_shared<DrawPicChatModel>();
    card->action = data.action.value_or(QString());
    card->id = data.idText();
    card->taskId = data.taskId.value_or(QString());
    card->createdAt = data.createdAt.value_or(QString());
    // The shown prompt is the first non-empty of textPrompt, prompt and promptEn, in that order;
    // if all are absent or empty, showPrompt keeps its default.
    for (const auto *prompt : {&data.textPrompt, &data.prompt, &data.promptEn}) {
        if (prompt->has_value() && !(*prompt)->isEmpty()) {
            card->showPrompt = **prompt;
            break;
        }
    }
    card->progress = data.progress.value_or(QString());
    card->status = data.status.value_or(QString());
    card->imageUrl = data.imageUrl.value_or(QString());
    card->textPrompt = data.textPrompt.value_or(QString());
    card->description = data.description.value_or(QString());
    card->parameters = data.parameters.value_or(QString());
    card->buttons = data.buttons;
    return card;
}

QString KavriUtils::getAiPaintShowStr(const std::optional<QString> &textPrompt, const std::optional<QString> &parameters)
{
    // The space is always inserted, so two absent values give " ".
    return textPrompt.value_or(QString()) + QLatin1Char(' ') + parameters.value_or(QString());
}

// True only when the leading date is at least one calendar day before today; today, a future day
// or unparsable input gives false.
bool KavriUtils::isAfterOneDay(const QString &createdAt)
{
    // Fewer than ten characters cannot hold the leading date this parser reads.
    if (createdAt.size() < 10)
        return false;
    static const QRegularExpression pattern(QStringLiteral("^([0-9]+)-([0-9]+)-([0-9]+)"));
    const QRegularExpressionMatch match = pattern.match(createdAt.left(10));
    if (!match.hasMatch())
        return false;
    // At most eight digits fit in ten characters, so these never overflow. Out-of-range
    // months and days carry over as in calendar arithmetic (month 13 is next January).
    const int year = match.captured(1).toInt();
    const int month = match.captured(2).toInt();
    const int day = match.captured(3).toInt();
    // QDate has no year 0, so a year of 0 fails here and returns false.
    const QDate start(year, 1, 1);
    if (!start.isValid())
        return false;
    // Example of the carry-over: month 2, day 30 adds one month and 29 days to the first of
    // January, which runs past February's end into March.
    const QDate date = start.addMonths(month - 1).addDays(day - 1);
    // Calendar days, so a daylight-saving change cannot shorten "yesterday" below a day.
    return date.isValid() && date.daysTo(Clock::now().date()) >= 1;
}

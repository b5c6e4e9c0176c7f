/*
 * Defines the two reply languages and their lookup list; the wire value is the index plus one, so
 * chinese is 1, english 2.
 */
#include "model/assistant/ai_reply_language_enum.h"

constinit const AiReplyLanguageEnum AiReplyLanguageEnum::chinese{0, "chinese", u"中文"};
constinit const AiReplyLanguageEnum AiReplyLanguageEnum::english{1, "english", u"英语"};

const std::vector<const AiReplyLanguageEnum *> &AiReplyLanguageEnum::values()
{
    static const std::vector<const AiReplyLanguageEnum *> all{&chinese, &english};
    return all;
}

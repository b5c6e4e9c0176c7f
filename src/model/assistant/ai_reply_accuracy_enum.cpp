/*
 * Defines the three reply-diversity values and their lookup list; the list keeps index order since
 * fromWireValue picks by position, so wire 3 is low.
 */
#include "model/assistant/ai_reply_accuracy_enum.h"

constinit const AiReplyAccuracyEnum AiReplyAccuracyEnum::high{0, "high", u"精准"};
constinit const AiReplyAccuracyEnum AiReplyAccuracyEnum::normal{1, "normal", u"适中"};
constinit const AiReplyAccuracyEnum AiReplyAccuracyEnum::low{2, "low", u"天马行空"};

const std::vector<const AiReplyAccuracyEnum *> &AiReplyAccuracyEnum::values()
{
    static const std::vector<const AiReplyAccuracyEnum *> all{&high, &normal, &low};
    return all;
}

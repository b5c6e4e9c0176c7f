/*
 * Defines the five reply styles and their lookup list. The list must keep index order, because
 * fromWireValue returns the entry at wire minus one: wire 4 gives humor, wire 6 gives null.
 */
#include "model/assistant/ai_reply_style_enum.h"

constinit const AiReplyStyleEnum AiReplyStyleEnum::friendly{0, "friendly", u"亲切友好"};
constinit const AiReplyStyleEnum AiReplyStyleEnum::pro{1, "pro", u"专业严谨"};
constinit const AiReplyStyleEnum AiReplyStyleEnum::warmly{2, "warmly", u"热情"};
constinit const AiReplyStyleEnum AiReplyStyleEnum::humor{3, "humor", u"幽默"};
constinit const AiReplyStyleEnum AiReplyStyleEnum::cute{4, "cute", u"活泼可爱"};

const std::vector<const AiReplyStyleEnum *> &AiReplyStyleEnum::values()
{
    static const std::vector<const AiReplyStyleEnum *> all{&friendly, &pro, &warmly, &humor, &cute};
    return all;
}

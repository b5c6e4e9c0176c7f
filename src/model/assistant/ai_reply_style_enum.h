/*
 * Declares the five reply-style values; the index-and-name constructor is private, so values come
 * only from this class, reachable by name or through values().
 */
#pragma once

#include "model/assistant/ai_replay_enum_interface.h"

// Travels as "reply_style".
class AiReplyStyleEnum final : public AiReplyEnumValue<AiReplyStyleEnum>
{
public:
    static const AiReplyStyleEnum friendly;
    static const AiReplyStyleEnum pro;
    static const AiReplyStyleEnum warmly;
    static const AiReplyStyleEnum humor;
    static const AiReplyStyleEnum cute;

    static const std::vector<const AiReplyStyleEnum *> &values();

private:
    using AiReplyEnumValue<AiReplyStyleEnum>::AiReplyEnumValue;
};

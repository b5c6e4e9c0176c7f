/*
 * Declares the reply-diversity values; the index-and-name constructor is private, so only this
 * class creates values, reached by name or through values().
 */
#pragma once

#include "model/assistant/ai_replay_enum_interface.h"

// Travels as "reply_diversity".
class AiReplyAccuracyEnum final : public AiReplyEnumValue<AiReplyAccuracyEnum>
{
public:
    static const AiReplyAccuracyEnum high;
    static const AiReplyAccuracyEnum normal;
    static const AiReplyAccuracyEnum low;

    static const std::vector<const AiReplyAccuracyEnum *> &values();

private:
    using AiReplyEnumValue<AiReplyAccuracyEnum>::AiReplyEnumValue;
};

/*
 * Declares the reply-language values, whose index-and-name constructor is private so only the
 * class itself creates them.
 */
#pragma once

#include "model/assistant/ai_replay_enum_interface.h"

// Travels as "reply_language".
class AiReplyLanguageEnum final : public AiReplyEnumValue<AiReplyLanguageEnum>
{
public:
    static const AiReplyLanguageEnum chinese;
    static const AiReplyLanguageEnum english;

    static const std::vector<const AiReplyLanguageEnum *> &values();

private:
    using AiReplyEnumValue<AiReplyLanguageEnum>::AiReplyEnumValue;
};

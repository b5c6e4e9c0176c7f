/*
 * Declares the dialogue-mode values; the constructor taking index, name and label is private, so
 * only this class creates values.
 */
#pragma once

#include "model/assistant/ai_replay_enum_interface.h"

// Travels as "dialogue_mode".
class AiDialogueModeEnum final : public AiReplyEnumValue<AiDialogueModeEnum>
{
public:
    static const AiDialogueModeEnum continuous;
    static const AiDialogueModeEnum single;

    static const std::vector<const AiDialogueModeEnum *> &values();

private:
    using AiReplyEnumValue<AiDialogueModeEnum>::AiReplyEnumValue;
};

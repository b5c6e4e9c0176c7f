/*
 * Defines the two dialogue modes and their lookup list; wire values come from the index plus one,
 * so continuous is 1 and single 2.
 */
#include "model/assistant/ai_dialogue_mode_enum.h"

constinit const AiDialogueModeEnum AiDialogueModeEnum::continuous{0, "continuous", u"连续对话"};
constinit const AiDialogueModeEnum AiDialogueModeEnum::single{1, "single", u"单次回合"};

const std::vector<const AiDialogueModeEnum *> &AiDialogueModeEnum::values()
{
    static const std::vector<const AiDialogueModeEnum *> all{&continuous, &single};
    return all;
}

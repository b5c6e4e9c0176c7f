#pragma once

#include "chat/messages/base_action_interface.h"

// Opens the painting page with nothing prefilled.
class GoToDrawAction final : public BaseJumpAction
{
public:
    QString getActionShowName() const override;
    void doAction() const override;
};

// The code-block button opens quick creation itself, with values taken from the block.
class GoToCreateAgentAction final : public BaseJumpAction
{
public:
    QString getActionShowName() const override;
    void doAction() const override;
};

#pragma once

#include <QString>

// A jump that a code block's button performs.
class BaseActionInterface
{
public:
    virtual ~BaseActionInterface() = default;
    // The button label.
    virtual QString getActionShowName() const = 0;
    // Performs the jump without further input.
    virtual void doAction() const = 0;
};

// Base of the concrete jump actions.
class BaseJumpAction : public BaseActionInterface
{
};

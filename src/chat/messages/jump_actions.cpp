/*
 * Supplies each jump action's button label and what running it directly does; a direct run of the
 * create action does nothing.
 */
#include "chat/messages/jump_actions.h"

#include "config/kavri_utils.h"

QString GoToDrawAction::getActionShowName() const { return QStringLiteral("绘制"); }

void GoToDrawAction::doAction() const { KavriUtils::goToPaintChatList(); }

QString GoToCreateAgentAction::getActionShowName() const { return QStringLiteral("创建"); }

void GoToCreateAgentAction::doAction() const {}

#pragma once

#include <QString>

// Keys of the preference store (and, for the session record, of the secret store).
namespace PrefKeys {
inline const QString userInfoModel = QStringLiteral("USER_INFO_MODEL");
inline const QString lastAiAssistantId = QStringLiteral("LAST_AI_ASSISTANT_ID");
inline const QString lastAiConversationId = QStringLiteral("LAST_AI_CONVERSATION_ID");
inline const QString lastLoginPhoneNum = QStringLiteral("LAST_LOGIN_PHONE_NUM");
inline const QString apiHostKey = QStringLiteral("API_HOST_KEY");
inline const QString customEditApiHostKey = QStringLiteral("CUSTOM_EDIT_API_HOST_KEY");
inline const QString customEditJavaApiHostKey = QStringLiteral("CUSTOM_EDIT_JAVA_API_HOST_KEY");
} // namespace PrefKeys

#pragma once

// The chat controller's state: GENERATING from sending a question until its reply ends.
enum class ChatStatusType { IDLE, GENERATING };

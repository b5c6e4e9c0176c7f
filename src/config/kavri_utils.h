#pragma once

#include <QString>

#include <memory>
#include <optional>

struct ChatMsgModel;
struct ConversationListModel;
struct DrawPicChatModel;
struct MidjourneyData;

// Static helpers shared across the app. Each group is defined in its own source file.
class KavriUtils
{
public:
    KavriUtils() = delete;

    // --- chat messages (kavri_utils_messages.cpp) ---

    // A stored message as an in-memory message; null when it has no id.
    static std::shared_ptr<ChatMsgModel> convertMsg(const ConversationListModel &m);

    // The thinking part of a reply sits between "<think>" and "</think>" (exact, case-sensitive).
    static bool containsThinkTags(const QString &text);
    static bool containsBothThinkTags(const QString &text);
    // Thinking still running: "<think>" without "</think>".
    static bool onlyContainsThink(const QString &text);
    static QString substringAfterThink(const QString &text);
    static QString substringBetweenThinkTags(const QString &text);
    // The answer part of a reply.
    static QString substringAfterCloseThink(const QString &text);
    // The text without a trailing start of "</think>" ("<", "</t", …): while thinking
    // streams in, what may still become the closing tag waits for the next tokens.
    static QString withoutPartialCloseThink(const QString &text);
    static QString removeLeadingDoubleNewline(const QString &text);
    static QString removeTrailingNewline(const QString &text);

    // --- drawing tasks (kavri_utils_messages.cpp) ---

    // The card for a task of the server's list.
    static std::shared_ptr<DrawPicChatModel> convertMsgFromApi(const MidjourneyData &data);
    // The prompt shown on a card: prompt, one blank, parameters.
    static QString getAiPaintShowStr(const std::optional<QString> &textPrompt,
                                     const std::optional<QString> &parameters);
    // Whether the date at the start of `createdAt` (yyyy-MM-dd) lies a day or more before today.
    static bool isAfterOneDay(const QString &createdAt);

    // --- pages and files (kavri_utils_pages.cpp) ---

    // Pushes "/paint_chat_list_page" with "prompt", "ratio" and "style" ("" for each not given).
    static void goToPaintChatList(const QString &prompt = {}, const QString &ratio = {},
                                  const QString &style = {});
    // Pushes "/create_ai" with "name" and "preference".
    static void goToCreateAiPage(const QString &name, const QString &preference);
    // The part of `path` after its last "/"; the whole text when there is none.
    static QString extractFileName(const QString &path);

    // --- shared helpers (kavri_utils.cpp) ---

    // Pushes the in-app web page; with isHtml, `url` holds HTML text.
    static void goToWebPage(const QString &url, bool isHtml = false, const QString &title = {});
    // Plain text to the clipboard, then the success toast "复制成功".
    static void copyContent(const QString &text);
    // The last "."-separated piece in upper case; empty with no dot.
    static QString getFileExtension(const QString &path);
    // Whether the extension starts with a known image extension (so "png?x=1" counts).
    static bool isImageUrl(const QString &url);
    static void showPreviewFileDialog(const QString &url);

    // What the preview dialog shows for an address, decided in this order.
    enum class PreviewKind { image, pdf, html, txt, unsupported };
    static PreviewKind previewKindOf(const QString &url);
    // "暂时不支持预览" + extension + "格式的文件".
    static QString unsupportedPreviewText(const QString &url);

    // --- chat attachments (chat/kavri_utils_upload.cpp) ---

    // Whether a picked file may be attached to a question; toasts why not.
    static bool isChatUploadFileValid(const QString &path);
    // Whether a picked file may go into a knowledge base (pdf or txt, at most 100 MB); toasts why not.
    static bool isFileDataSetUploadFileValid(const QString &path);

    // --- sign-in (kavri_utils_phone.cpp) ---

    // A mainland mobile number: "1" followed by exactly ten digits, nothing else.
    static bool checkIsPhone(const QString &text);
};

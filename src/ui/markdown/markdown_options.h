#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// Puts the highlighted code box of a code block into its frame. `code` is the block's
// text as written (untrimmed); `buttonRedirectUrl` is the view's action address.
using CodeFrameBuilder =
    std::function<QWidget *(QWidget *codeView, const QString &code, const std::optional<QString> &buttonRedirectUrl)>;

// What a markdown view hands to the elements it builds.
struct MarkDownOptions {
    std::optional<QString> buttonRedirectUrl{};
    std::function<void(const QString &url)> onLinkTap{};
    std::function<void(const QString &tag)> onTagTap{};
    // Null: the plain frame with the copy button only.
    CodeFrameBuilder codeFrameBuilder{};
};

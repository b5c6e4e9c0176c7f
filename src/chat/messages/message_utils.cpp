/*
 * Maps the authority of a custom address, lower-cased, to a shared action object that
 * initActionMap registers, and answers label, lookup and run requests from that map. Each entry
 * point sends the address through lookup, which parses it with parseCustomUri and logs the parsed
 * parts; a parse failure is logged and becomes nullopt. onClickJumpButton skips doAction for the
 * two known action types so it can pass the code block's text on, and falls back to
 * jumpToPageByUrl for anything else. getCreateName and getCreateContent split the block at the
 * first role marker that roleMarkerIndex finds.
 */
#include "chat/messages/message_utils.h"

#include "base/my_log.h"
#include "base/ui_feedback.h"
#include "chat/messages/jump_actions.h"
#include "chat/messages/uri_parser.h"
#include "config/kavri_utils.h"

#include <QStringList>

#include <exception>
#include <optional>

// Empty until initActionMap runs, so before that every parsable address resolves to a null action.
QHash<QString, std::shared_ptr<BaseActionInterface>> MessageUtils::_actionMap;

namespace {
// The registered action of `url`. nullopt when the address does not parse (logged).
std::optional<std::shared_ptr<BaseActionInterface>>
lookup(const QHash<QString, std::shared_ptr<BaseActionInterface>> &map, const QString &url, const char *logPrefix)
{
    try {
        const UriParser parsed = parseCustomUri(url);
        MyLog::info(QString::fromUtf8(logPrefix) + parsed.toString());
        // An unregistered authority gives a null pointer inside an engaged optional, so callers
        // can tell an unknown address (null) from an unparsable one (nullopt); the lower-casing
        // matches the lower-cased keys, making the authority case-insensitive.
        return map.value(parsed.authority.toLower());
    } catch (const std::exception &e) {
        MyLog::error(QStringLiteral("code-block action address: ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

// The index of the first role marker among all lines but the last, or -1.
qsizetype roleMarkerIndex(const QStringList &lines)
{
    // Stops before the last line because callers read the line after the marker; a marker on the
    // last line counts as none. Example: ["# Role", "Cat", "be a cat"] gives 0, and ["x", "#ROLE"]
    // gives -1.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QString lower = lines[i].toLower();
        if (lower.contains(QStringLiteral("# role")) || lower.contains(QStringLiteral("#role")))
            return i;
    }
    return -1;
}
} // namespace

void MessageUtils::initActionMap()
{
    _actionMap.clear();
    // Keys are lower-cased here to match the lower-cased authority in lookup.
    _actionMap.insert(QStringLiteral("goToDrawPage").toLower(), std::make_shared<GoToDrawAction>());
    _actionMap.insert(QStringLiteral("goToCreateAgent").toLower(), std::make_shared<GoToCreateAgentAction>());
}

QString MessageUtils::getJumpActionShowName(const QString &url)
{
    if (url.isEmpty())
        return {};
    const auto action = lookup(_actionMap, url, "ruvo getJumpActionShowName ");
    // Both an unparsable address and an unregistered one end in an empty label.
    return action && *action ? (*action)->getActionShowName() : QString();
}

std::shared_ptr<BaseActionInterface> MessageUtils::getJumpActionResult(const QString &url)
{
    if (url.isEmpty())
        return nullptr;
    return lookup(_actionMap, url, "ruvo getJumpActionResult ").value_or(nullptr);
}

void MessageUtils::jumpToPageByUrl(const QString &url)
{
    if (url.isEmpty())
        return;
    const auto action = lookup(_actionMap, url, "ruvo jumpToPage ");
    if (!action)
        return;
    // Only a parsable but unregistered address reaches the toast; an unparsable one was already
    // logged and stays silent.
    if (*action)
        (*action)->doAction();
    else
        kavriCommonToast(QStringLiteral("暂不支持该跳转"), 2);
}

void MessageUtils::onClickJumpButton(const QString &buttonRedirectUrl, const QString &code)
{
    const QString trimmed = code.trimmed();
    const auto action = getJumpActionResult(buttonRedirectUrl);
    // A null action fails both casts, so unknown, unparsable and empty addresses fall through to
    // jumpToPageByUrl, which returns at once for an empty address.
    if (dynamic_cast<const GoToCreateAgentAction *>(action.get()))
        KavriUtils::goToCreateAiPage(getCreateName(trimmed), getCreateContent(trimmed));
    else if (dynamic_cast<const GoToDrawAction *>(action.get()))
        KavriUtils::goToPaintChatList(trimmed);
    else
        jumpToPageByUrl(buttonRedirectUrl);
}

QString MessageUtils::getCreateName(const QString &code)
{
    const QStringList lines = code.split(QLatin1Char('\n'));
    const qsizetype marker = roleMarkerIndex(lines);
    // lines[marker + 1] always exists because roleMarkerIndex never returns the last index.
    return marker < 0 ? QString() : lines[marker + 1].trimmed();
}

QString MessageUtils::getCreateContent(const QString &code)
{
    const QStringList lines = code.split(QLatin1Char('\n'));
    const qsizetype marker = roleMarkerIndex(lines);
    if (marker < 0)
        return code.trimmed();
    // Example: "# Role\nCat\nYou are a cat\nBe nice" gives marker 0 and the content "You are a
    // cat\nBe nice"; a marker on the second-to-last line leaves mid empty, so the content is "".
    return lines.mid(marker + 2).join(QLatin1Char('\n')).trimmed();
}

#pragma once

#include <QHash>
#include <QString>

#include <memory>

class BaseActionInterface;

// The code-block actions, chosen by the authority of an assistant's custom address.
class MessageUtils
{
public:
    MessageUtils() = delete;

    // Registers the known actions under their lower-case keys; start-up runs it once.
    static void initActionMap();

    // The label of the address's action, or "" (also for an empty or unparsable address).
    static QString getJumpActionShowName(const QString &url);
    // The address's action, or null.
    static std::shared_ptr<BaseActionInterface> getJumpActionResult(const QString &url);
    // Runs the address's action; an unknown one toasts "暂不支持该跳转".
    static void jumpToPageByUrl(const QString &url);

    // What the jump button of a code block does with the block's text.
    static void onClickJumpButton(const QString &buttonRedirectUrl, const QString &code);

    // The role name and prompt of a code block written for quick creation: the line after
    // the first line holding "# role" or "#role" (any case), and the lines after that.
    static QString getCreateName(const QString &code);
    static QString getCreateContent(const QString &code);

private:
    static QHash<QString, std::shared_ptr<BaseActionInterface>> _actionMap;
};

#pragma once

#include <QObject>
#include <QString>

// What the role settings ask of the chat they slide over. The chat lies above this folder, so
// it fills this in and registers it before the settings open; the settings never see it.
class RoleSettingsHost : public QObject
{
public:
    using QObject::QObject;

    // The preview conversation starts afresh with the draft `draftId`.
    virtual void refreshPreview(qint64 draftId) = 0;
    // The preview's opening line (its last message) shows `text` while it is typed.
    virtual void showOpeningLine(const QString &text) = 0;
    // Leaves the settings: the preview conversation closes and the conversation drawer returns.
    virtual void closeSettings() = 0;
};

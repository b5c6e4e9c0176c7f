#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>
#include <vector>

// Where the caret stands in the composer's text, and the other end of its selection (the
// same place when nothing is selected).
struct TextSelection {
    int anchor = 0;
    int position = 0;
    bool operator==(const TextSelection &) const = default;
};

// What the user typed in a conversation and did not send, and where the caret was in it.
struct ComposerDraft {
    QString text;
    TextSelection selection;
};

// The unsent drafts of the conversations the user left during this run, by conversation id;
// the least recently left go first once kMaxDrafts are kept.
class ComposerDrafts
{
public:
    static constexpr size_t kMaxDrafts = 100;

    // An empty text forgets the conversation's draft.
    void keep(qint64 chatId, ComposerDraft draft);
    // The conversation's draft, no longer kept here; none when it has none.
    std::optional<ComposerDraft> take(qint64 chatId);
    void forget(qint64 chatId);
    void clear() { m_drafts.clear(); }

private:
    std::vector<std::pair<qint64, ComposerDraft>> m_drafts; // least recently left first
};

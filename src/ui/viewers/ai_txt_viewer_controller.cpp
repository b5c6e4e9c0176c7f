/*
 * Loads a text document once per address, cuts it into alternating plain runs and keyword pieces,
 * and steps a current index through the pieces equal to the first keyword. When the fetched text
 * still matches filePath, _initData rebuilds spans, keys, hitIndexes, curIndex and arrowState
 * together and schedules the first scroll. before and after move the index, and every move ends in
 * scrollToIndex, which emits the current hit's key for a view to find.
 */
#include "ui/viewers/ai_txt_viewer_controller.h"

#include "base/download_cache.h"
#include "base/durations.h"
#include "ui/viewers/viewer_text.h"

#include <QTimer>

namespace {
// Keys are never reused within the run, so a view built from earlier pieces holds none of them.
QString newPieceKey()
{
    // One counter shared by every controller: the first key made is "piece-1".
    static quint64 next = 0;
    return QStringLiteral("piece-%1").arg(++next);
}
} // namespace

QStringList AiTxtViewerController::nonEmpty(const QStringList &keywords)
{
    QStringList out;
    for (const QString &k : keywords) {
        if (!k.isEmpty())
            out << k;
    }
    return out;
}

QStringList AiTxtViewerController::splitTextByList(const QString &text, const QStringList &keywords)
{
    QStringList pieces;
    qsizetype cursor = 0;
    // Keywords are searched in order, each from where the previous left off, so a keyword found
    // only before that point is missed. For "a x b x" and ["x"] the pieces are "a ", "x", " b ",
    // "x", with no tail because the cursor reaches 7. A text that starts with a keyword gets an
    // empty first piece.
    for (const QString &keyword : nonEmpty(keywords)) {
        qsizetype at = text.indexOf(keyword, cursor);
        while (at >= 0) {
            pieces << text.mid(cursor, at - cursor) << keyword;
            cursor = at + keyword.size();
            at = text.indexOf(keyword, cursor);
        }
    }
    if (cursor < text.size())
        pieces << text.mid(cursor);
    return pieces;
}

void AiTxtViewerController::loadText(const QString &url, const QStringList &keywords)
{
    // The same address returns at once, whether its load is still pending or done.
    if (url == filePath)
        return;
    filePath = url;
    isLoading.set(true);
    readViewerText(url, this, [this, url, keywords](std::optional<QString> text) {
        if (url != filePath)
            return; // a newer address was asked for meanwhile
        if (!text) {
            filePath.clear(); // opening it again retries
            return;
        }
        _initData(*text, keywords);
        isLoading.set(false);
    });
}

void AiTxtViewerController::_initData(const QString &text, const QStringList &keywords)
{
    const QStringList used = nonEmpty(keywords);
    spans = splitTextByList(text, used);
    keys.clear();
    for (qsizetype i = 0; i < spans.size(); ++i)
        keys << newPieceKey();
    hitIndexes.clear();
    if (!used.isEmpty()) {
        for (int i = 0; i < spans.size(); ++i) {
            if (spans[i] == used.first())
                hitIndexes << i;
        }
    }
    curIndex.set(hitIndexes.isEmpty() ? -1 : 0);
    // The first hit is current, so only the after arrow can show; fewer than four pieces show
    // none.
    arrowState.set(spans.size() > 3 ? kArrowAfter : 0);
    QTimer::singleShot(Durations::viewerScrollDelay, this, &AiTxtViewerController::scrollToIndex);
}

void AiTxtViewerController::scrollToIndex()
{
    const int cur = curIndex();
    // This covers -1, meaning no hits, and any index changePosition set outside the hits.
    if (cur < 0 || cur >= hitIndexes.size())
        return;
    emit scrollRequested(keys.value(hitIndexes[cur]));
}

void AiTxtViewerController::changePosition(int i)
{
    curIndex.set(i);
    scrollToIndex();
}

void AiTxtViewerController::before()
{
    if (curIndex() <= 0)
        return;
    changePosition(curIndex() - 1);
    // With three hits, before moves 2 to 1 and shows both arrows; the next before reaches 0 and
    // shows only after.
    arrowState.set(curIndex() == 0 ? kArrowAfter : kArrowBefore | kArrowAfter);
}

void AiTxtViewerController::after()
{
    if (curIndex() >= hitIndexes.size() - 1)
        return;
    changePosition(curIndex() + 1);
    arrowState.set(curIndex() == hitIndexes.size() - 1 ? kArrowBefore : kArrowBefore | kArrowAfter);
}

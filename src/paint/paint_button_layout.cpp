/*
 * Turns the button records of a finished painting card into labelled rows of chips, and classifies
 * what a tap on a button asks for. paintButtonRows picks a set of empty rows by the card's action.
 * It then passes each record to the helper for that action, which returns a row index and a chip,
 * or no chip to hide the button. paintButtonTap only looks for substrings in the custom id.
 */
#include "paint/paint_button_layout.h"

#include <optional>

namespace {
using Chip = std::optional<PaintButtonChip>;

// The row index and chip of one button in the grid layout.
std::pair<int, Chip> gridChip(const QString &label, const QString &customId)
{
    // U1 to U4 fill row 0 and V1 to V4 fill row 1, each with a numbered text; other labels fall
    // through.
    for (int i = 1; i <= 4; ++i) {
        if (label == QStringLiteral("U%1").arg(i))
            return {0, PaintButtonChip{QStringLiteral("选中%1").arg(i), customId}};
        if (label == QStringLiteral("V%1").arg(i))
            return {1, PaintButtonChip{QStringLiteral("变换%1").arg(i), customId}};
    }
    // A reroll is found by its custom id, not its label, and shows as an emoji chip in row 2.
    if (customId.contains(QLatin1String("reroll")))
        return {2, PaintButtonChip{QStringLiteral("\U0001F504"), customId, true}};
    // The -1 row is never used as an index, because the caller adds a chip only when one exists.
    return {-1, std::nullopt};
}

std::pair<int, Chip> upscaleChip(const QString &label, const QString &customId)
{
    if (label == QLatin1String("Vary (Subtle)"))
        return {0, PaintButtonChip{QStringLiteral("弱变化"), customId}};
    if (label == QLatin1String("Vary (Strong)"))
        return {0, PaintButtonChip{QStringLiteral("强变化"), customId}};
    // These two labels get no chip, so they are hidden.
    if (label == QLatin1String("Vary (Region)") || label == QLatin1String("Custom Zoom"))
        return {-1, std::nullopt};
    if (label == QLatin1String("Zoom Out 2x"))
        return {1, PaintButtonChip{QStringLiteral("扩2倍"), customId}};
    if (label == QLatin1String("Zoom Out 1.5x"))
        return {1, PaintButtonChip{QStringLiteral("扩1.5倍"), customId}};
    static const std::pair<const char *, const char16_t *> pans[] = {
        {"MJ::JOB::pan_right", u"\u27A1\uFE0F"},
        {"MJ::JOB::pan_up", u"\u2B06\uFE0F"},
        {"MJ::JOB::pan_down", u"\uFE0F\u2B07\uFE0F"},
        {"MJ::JOB::pan_left", u"\u2B05\uFE0F"},
    };
    // Pan buttons are matched by custom id substring and go to row 2 as emoji chips.
    for (const auto &[id, arrow] : pans) {
        if (customId.contains(QLatin1String(id)))
            return {2, PaintButtonChip{QString::fromUtf16(arrow), customId, true}};
    }
    return {-1, std::nullopt};
}

std::pair<int, Chip> shortenChip(const QString &label, const QString &customId, const QString &emoji)
{
    if (label.contains(QLatin1String("Show Details")))
        return {0, PaintButtonChip{QStringLiteral("详情"), customId}};
    // Every other shorten button shows its emoji; a record without one gets empty text.
    return {0, PaintButtonChip{emoji, customId, true}};
}
} // namespace

std::vector<PaintButtonRow> paintButtonRows(const QString &action, const std::vector<MidjourneyButtonsInfo> &buttons)
{
    std::vector<PaintButtonRow> rows;
    if (action == QLatin1String("SHORTEN"))
        rows = {{QStringLiteral("调整:"), {}}};
    else if (action == QLatin1String("UPSCALE"))
        rows = {{QStringLiteral("调整:"), {}}, {QStringLiteral("扩图:"), {}}, {QStringLiteral("平移:"), {}}};
    else
        rows = {{QStringLiteral("放大："), {}}, {QStringLiteral("变换："), {}}, {QStringLiteral("重做："), {}}};
    for (const MidjourneyButtonsInfo &b : buttons) {
        if (!b.customId || !b.label)
            continue;
        // The helper is chosen by the same action tests as the rows, so its row index always fits:
        // row 0 of 1 for SHORTEN, and rows 0 to 2 of 3 otherwise.
        const auto [row, chip] = action == QLatin1String("SHORTEN")
                                     ? shortenChip(*b.label, *b.customId, b.emoji.value_or(QString()))
                                 : action == QLatin1String("UPSCALE") ? upscaleChip(*b.label, *b.customId)
                                                                      : gridChip(*b.label, *b.customId);
        if (chip)
            rows[size_t(row)].chips.push_back(*chip);
    }
    return rows;
}

PaintButtonTap paintButtonTap(const QString &customId)
{
    // CustomZoom is tested first, so an id that also holds a modal name opens the zoom dialog.
    if (customId.contains(QLatin1String("CustomZoom")))
        return PaintButtonTap::customZoomDialog;
    for (const char *modal : {"PromptAnalyzer", "PicReader", "Inpaint"}) {
        if (customId.contains(QLatin1String(modal)))
            return PaintButtonTap::modal;
    }
    return PaintButtonTap::plain;
}

#pragma once

#include "model/paint/midjourney_data.h"

#include <QString>

#include <vector>

// One follow-up button of a finished card as it is shown.
struct PaintButtonChip {
    QString text;
    QString customId;
    bool emoji = false; // drawn at the emoji size
};

// One labelled row of buttons; shown with its label even when it holds none.
struct PaintButtonRow {
    QString label;
    std::vector<PaintButtonChip> chips;
};

// How a finished card's buttons are laid out, by the card's action ("SHORTEN", "UPSCALE",
// anything else the grid layout). Buttons keep their order within a row; records without
// a customId or a label are skipped.
std::vector<PaintButtonRow> paintButtonRows(const QString &action, const std::vector<MidjourneyButtonsInfo> &buttons);

// What a tap on a button asks for.
enum class PaintButtonTap { customZoomDialog, modal, plain };
PaintButtonTap paintButtonTap(const QString &customId);

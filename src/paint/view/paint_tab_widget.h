/*
 * Declares the widget that holds a NewPainEditController pointer and keeps plain pointers to its
 * child widgets, which other code reaches through the read-only accessors. Single widgets start as
 * null pointers, and the three lists of chips, tiles and drop views start empty, so a caller that
 * reads them before they are filled gets null or nothing. Each private _build helper returns one
 * QWidget section, and showEvent is overridden so the tab can act when it appears.
 */
#pragma once

#include <QWidget>

#include <vector>

class AiInputView;
class AiPaintBaseImageView;
class AiPaintDropView;
class InkWell;
class NewAiBtnView;
class NewPainEditController;
class PaintHelpIcon;
class PaintRatioChip;
class PaintStyleTile;
class PaintTileRow;
class QLabel;

// The drawing tab of the prompt editor: ratio chips, style tiles, reference pictures and
// the advanced options over the prompt box and its buttons.
class PaintTabWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PaintTabWidget(NewPainEditController *controller, QWidget *parent = nullptr);

    // Returned by const reference, so the caller sees the live vector, which stays valid only as
    // long as this widget does.
    const std::vector<PaintRatioChip *> &ratioChips() const { return m_ratioChips; }
    const std::vector<PaintStyleTile *> &styleTiles() const { return m_styleTiles; }
    PaintTileRow *ratioRow() const { return m_ratioRow; }
    PaintTileRow *styleRow() const { return m_styleRow; }
    AiPaintBaseImageView *baseImages() const { return m_baseImages; }
    InkWell *advancedRow() const { return m_advancedRow; }
    const std::vector<AiPaintDropView *> &dropViews() const { return m_dropViews; }
    AiInputView *promptBox() const { return m_prompt; }
    QLabel *counter() const { return m_counter; }
    NewAiBtnView *imagineButton() const { return m_imagine; }
    NewAiBtnView *shortenButton() const { return m_shorten; }
    PaintHelpIcon *helpIcon() const { return m_help; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *_buildSettings();
    QWidget *_buildAdvanced();
    QWidget *_buildPromptBox();
    QWidget *_buildButtons();
    void _syncChoices();
    void _bringChoicesIntoView();

    NewPainEditController *m_controller;
    std::vector<PaintRatioChip *> m_ratioChips;
    std::vector<PaintStyleTile *> m_styleTiles;
    PaintTileRow *m_ratioRow = nullptr;
    PaintTileRow *m_styleRow = nullptr;
    AiPaintBaseImageView *m_baseImages = nullptr;
    InkWell *m_advancedRow = nullptr;
    // Kept without an accessor, unlike the other child pointers.
    QWidget *m_advanced = nullptr;
    std::vector<AiPaintDropView *> m_dropViews;
    AiInputView *m_prompt = nullptr;
    QLabel *m_counter = nullptr;
    NewAiBtnView *m_imagine = nullptr;
    NewAiBtnView *m_shorten = nullptr;
    PaintHelpIcon *m_help = nullptr;
};

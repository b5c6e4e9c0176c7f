#pragma once

#include "model/paint/draw_pic_chat_model.h"

#include <QWidget>

#include <functional>
#include <memory>

class HomePaintChatController;
class QVBoxLayout;

// The body of one task card, chosen by the card's status: the prompt line, the waiting
// placeholder, the failure note with "重新生成", or progress, image and follow-up buttons.
// It is rebuilt only when what it shows of the card has changed, so a poll reply redraws
// the one card it is about.
class PaintChatAiItemView : public QWidget
{
    Q_OBJECT
public:
    using Card = std::shared_ptr<DrawPicChatModel>;
    using ActionFn = std::function<void(const Card &, const QString &customId, bool isModal, const QString &modalPrompt)>;

    PaintChatAiItemView(Card card, int contentWidth, ActionFn onAction, std::function<void(const Card &)> onRetry,
                        HomePaintChatController *controller, QWidget *parent = nullptr);

    // Rebuilds when the card shows something new; true when it did.
    bool sync();
    // Only http and https addresses from the server are loaded.
    static bool isLoadableImageUrl(const QString &url);

private:
    void _buildContentPanel();
    QWidget *_buildPrompt();
    QWidget *_buildProgressItem(const QString &text);
    QWidget *_buildProgressAndSuc();
    QWidget *_buildImageItem();
    QWidget *_buildButtons();
    void _onTapButton(const QString &customId);
    void _showCustomZoomDialog(const QString &customId);
    QString _signature() const;

    Card _chatMsgModel;
    int m_contentWidth;
    ActionFn onAction;
    std::function<void(const Card &)> onRetry;
    HomePaintChatController *m_controller;
    QVBoxLayout *m_layout;
    QString m_built; // what the current build shows
};

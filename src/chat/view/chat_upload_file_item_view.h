#pragma once

#include "model/chat/chat_upload_file_model.h"
#include "ui/widgets/ink_well.h"

#include <functional>
#include <memory>

class InkWell;

// One pending attachment of the composer: a picture tile for an image path, else a file
// card, with the upload's progress ring, the retry overlay after a failure and a close
// button. `sync` follows a change of the attachment record.
class ChatUploadFileItemView : public InkWell
{
    Q_OBJECT
public:
    using Attachment = std::shared_ptr<ChatUploadFileModel>;

    ChatUploadFileItemView(Attachment attachment, std::function<void()> onDelete, std::function<void()> onRetry,
                           QWidget *parent = nullptr);

    const Attachment &attachment() const { return m_attachment; }
    bool isPicture() const { return m_isPicture; }
    void sync();

    InkWell *closeButton() const { return m_close; }
    InkWell *retryOverlay() const { return m_retry; }
    bool isProgressShown() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void _onTap();

    Attachment m_attachment;
    std::function<void()> m_onDelete;
    std::function<void()> m_onRetry;
    bool m_isPicture;
    InkWell *m_close;
    InkWell *m_retry;
    QWidget *m_ring;
};

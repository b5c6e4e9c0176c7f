#pragma once

#include "base/image_origin.h"

#include <QWidget>

#include <functional>

class ZoomableImageView;

// The content of the file preview dialog: a black box of 70 % of the window showing an
// image, a PDF, an HTML or a text document, or a note that the kind is not supported.
class PreviewFileDialog : public QWidget
{
    Q_OBJECT
public:
    PreviewFileDialog(const QString &url, QSize windowSize, ImageOrigin origin = ImageOrigin::server,
                      QWidget *parent = nullptr);

    void setOnClose(std::function<void()> onClose) { m_onClose = std::move(onClose); }
    void close();
    // The view chosen for the address.
    QWidget *previewView() const { return m_preview; }
    // The save and copy buttons of an image; null for other kinds.
    QWidget *saveButton() const { return m_save; }
    QWidget *copyButton() const { return m_copy; }
    QWidget *closeButton() const { return m_close; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *_buildImage(const QString &url, ImageOrigin origin);
    void _showImageMenu(const QString &url, const QPoint &globalPos);
    void _place();

    std::function<void()> m_onClose;
    QWidget *m_preview = nullptr;
    QWidget *m_actions = nullptr;
    QWidget *m_save = nullptr;
    QWidget *m_copy = nullptr;
    QWidget *m_close = nullptr;
    bool m_isImage = false;
    int m_sideMargin = 15;
    int m_verticalMargin = 0;
};

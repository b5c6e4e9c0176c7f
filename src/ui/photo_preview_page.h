#pragma once

#include <QVariantMap>
#include <QWidget>

class InkWell;
class ZoomableImageView;

// The full-window, zoomable preview of one image, pushed with {"url"}. A tap anywhere
// but on its buttons goes back. Its image is tagged with the address for the flight in.
class PhotoPreviewPage : public QWidget
{
    Q_OBJECT
public:
    explicit PhotoPreviewPage(const QVariantMap &arguments, QWidget *parent = nullptr);

    const QString &url() const { return m_url; }
    ZoomableImageView *imageView() const { return m_image; }
    InkWell *closeButton() const { return m_close; }
    InkWell *saveButton() const { return m_save; }
    InkWell *shareButton() const { return m_share; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_url;
    ZoomableImageView *m_image;
    InkWell *m_close;
    InkWell *m_save;
    InkWell *m_share;
};

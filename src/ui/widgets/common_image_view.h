#pragma once

#include "base/image_origin.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

// How an image fills its box.
enum class BoxFit { cover, contain, fill, scaleDown };

// Draws `image` into `box` the way `fit` says (the caller clips).
void paintImageFitted(class QPainter &painter, const QRectF &box, const QPixmap &image, BoxFit fit);

struct CommonImageOptions {
    std::optional<int> width;
    std::optional<int> height;
    BoxFit mDefaultBoxFit = BoxFit::cover;
    int marginLeft = 0;
    int marginRight = 0;
    qreal cornerRadius = 0;
    bool isCircle = false;
    std::function<void()> onClick;
    bool showLoadingCircle = false;
    QWidget *loadingWidget = nullptr; // taken over by the view
    QWidget *errorWidget = nullptr;   // taken over by the view
    std::function<void()> onImageLoadErrorCallback;
    std::function<void()> onImageLoadSucCallback;
    ImageOrigin origin = ImageOrigin::server;
};

// An image from the network ("http..."), the application's assets ("assets...") or, when
// the user picked it, a local file; network images and picked files are read on a worker,
// with loading and error states. Any other address from a server shows the error state
// without anything being read.
class CommonImageView : public QWidget
{
    Q_OBJECT
public:
    enum class Source { none, network, asset, file };
    enum class State { loading, failed, loaded };

    explicit CommonImageView(const QString &url, CommonImageOptions options = {}, QWidget *parent = nullptr);

    static Source sourceOf(const QString &url, ImageOrigin origin);

    const QString &url() const { return m_url; }
    Source source() const { return m_source; }
    State state() const { return m_state; }
    const QPixmap &image() const { return m_image; }
    qreal effectiveCornerRadius() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void _onLoaded(const QPixmap &pixmap);
    QRect imageRect() const;
    void placeChildren();

    QString m_url;
    CommonImageOptions m_options;
    Source m_source;
    State m_state = State::loading;
    QPixmap m_image;
    QPointer<QWidget> m_loadingWidget;
    QPointer<QWidget> m_errorWidget;
};

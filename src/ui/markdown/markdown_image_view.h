#pragma once

#include <QPixmap>
#include <QWidget>

#include <functional>

class CircularProgressIndicator;
class QLabel;

// A markdown image: as wide as the column, scaled to that width, corners 12; a loading
// circle while it loads and "图片加载失败" when it cannot be loaded. Only http and https
// images are fetched (through the image cache); other addresses fail.
class MarkdownImageView : public QWidget
{
    Q_OBJECT
public:
    enum class State { loading, failed, loaded };

    MarkdownImageView(const QString &url, std::function<void()> onTap, QWidget *parent = nullptr);

    State state() const { return m_state; }
    const QString &url() const { return m_url; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void _onLoaded(const QPixmap &pixmap);
    void placeChildren();

    QString m_url;
    std::function<void()> m_onTap;
    State m_state = State::loading;
    QPixmap m_image;
    CircularProgressIndicator *m_loading;
    QLabel *m_error;
};

#pragma once

#include <QVariantMap>
#include <QWidget>

class InkWellIcon;
class QLabel;

// The preview of one file by its path or address, under the route "/chat_upload_file_preview"
// with {"filePath"}: a frame of half the chat area with a title bar and the view that fits.
// A click on the body goes back, as does the back arrow.
class ChatUploadFilePreviewPage : public QWidget
{
    Q_OBJECT
public:
    enum class Body { networkImage, localImage, pdf, html, txt, unsupported, unavailable };

    explicit ChatUploadFilePreviewPage(const QVariantMap &arguments, QWidget *parent = nullptr);

    // What the page shows for `filePath`: server files only over http or https, local
    // files only when they exist.
    static Body bodyFor(const QString &filePath);

    const QString &filePath() const { return m_filePath; }
    InkWellIcon *backButton() const { return m_back; }
    QWidget *body() const { return m_body; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRect _frame() const;

    QString m_filePath;
    InkWellIcon *m_back;
    QLabel *m_title;
    QWidget *m_body;
    int m_sideMargin = 0;
};

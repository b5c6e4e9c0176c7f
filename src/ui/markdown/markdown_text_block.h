#pragma once

#include <QTextBrowser>

class QTextCursor;

#include <array>
#include <functional>
#include <utility>
#include <vector>

// One run of rendered markdown text: selectable, its height following its width, its
// anchors calling actions of this block (an anchor's address is the index of its action,
// so text in the markdown cannot pose as a tag or another action).
class MarkdownTextBlock : public QTextBrowser
{
    Q_OBJECT
public:
    explicit MarkdownTextBlock(QWidget *parent = nullptr);

    // Registers the action of a new anchor; returns the address to give the anchor.
    QString addAction(std::function<void()> action);
    // Runs the action of an anchor address; false when there is none.
    bool activate(const QString &href) const;
    // Call after changing the document: cached sizes are dropped.
    void contentChanged();
    // Inserts the image at `url` (http or https, through the image cache) at the cursor.
    // `placeholder` stands in its place until it has loaded, and for good when it fails.
    void insertImage(QTextCursor &cursor, const QString &url, const QString &placeholder, const QTextCharFormat &format);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // Resources come from insertImage only: nothing named in the text is read from disk.
    QVariant loadResource(int type, const QUrl &name) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void _imageLoaded(int id, const QPixmap &pixmap);

    std::vector<std::function<void()>> m_actions;
    int m_images = 0;
    mutable std::array<std::pair<int, int>, 2> m_heights{{{-1, 0}, {-1, 0}}}; // width, height
};

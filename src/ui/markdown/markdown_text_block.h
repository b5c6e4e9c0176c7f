#pragma once

#include <QElapsedTimer>
#include <QTextCursor>
#include <QWidget>

#include <array>
#include <functional>
#include <utility>
#include <vector>

class QTextCharFormat;
class QTextDocument;

// One run of rendered markdown text: selectable and copyable, its height following its
// width, its anchors calling actions of this block (an anchor's address is the index of
// its action, so text in the markdown cannot pose as a tag or another action). A plain
// widget that lays out and draws its own document: a reply holds thousands of these.
class MarkdownTextBlock : public QWidget
{
    Q_OBJECT
public:
    explicit MarkdownTextBlock(QWidget *parent = nullptr);

    // Starts a new piece of the paragraph at the cursor: laid out on its own (so text
    // appended lays out only the last piece) but read and copied as the same paragraph.
    static void continueParagraph(QTextCursor &cursor, const QTextCharFormat &format);

    QTextDocument *document() const { return m_document; }
    QString toPlainText() const;
    QString selectedText() const;

    // Registers the action of a new anchor; returns the address to give the anchor.
    QString addAction(std::function<void()> action);
    // Runs the action of an anchor address; false when there is none.
    bool activate(const QString &href) const;
    // Call after changing the document: cached sizes are dropped.
    void contentChanged();
    // Inserts the image at `url` (http or https, through the image cache) at the cursor.
    // `placeholder` stands in its place until it has loaded, and for good when it fails.
    void insertImage(QTextCursor &cursor, const QString &url, const QString &placeholder, const QTextCharFormat &format);

    // Selection and anchors by mouse are on unless turned off here.
    void setTextInteractionFlags(Qt::TextInteractionFlags flags);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void _layOutAt(qreal width) const;
    int _expectedWidth() const;
    int _positionAt(const QPointF &point) const;
    QString _anchorAt(const QPointF &point) const;
    void _setSelection(QTextCursor cursor);
    void _selectAll();
    void _copy() const;
    void _imageLoaded(int id, const QPixmap &pixmap);

    QTextDocument *m_document;
    Qt::TextInteractionFlags m_flags = Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse;
    QTextCursor m_selection;
    QString m_pressedAnchor;
    bool m_selecting = false;
    QElapsedTimer m_sinceDoubleClick; // a press soon after one selects the paragraph
    std::vector<std::function<void()>> m_actions;
    int m_images = 0;
    mutable std::array<std::pair<int, int>, 2> m_heights{{{-1, 0}, {-1, 0}}}; // width, height
};

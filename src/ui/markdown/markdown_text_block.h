#pragma once

#include "ui/markdown/markdown_plain_widget.h"

#include <QElapsedTimer>
#include <QTextCursor>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class MarkdownSelection;
class QTextCharFormat;
class QTextDocument;

// One run of rendered markdown text: selectable and copyable, its height following its
// width, its anchors calling actions of this block (kept by position, not in the text's
// formats, so text in the markdown cannot pose as a tag or another action, and a thousand
// links share one format). A plain widget that lays out and draws its own document: a
// reply holds thousands of these. A document weighs far more than its text, so a block
// that knows how to write its text holds its document only while it is in use: the blocks
// used longest ago let theirs go, keep the sizes they had, and write it again when asked
// (all but those too long to write again within a frame). Inside a MarkDownView it shares
// the view's selection with the other blocks of the message.
class MarkdownTextBlock : public MarkdownPlainWidget
{
    Q_OBJECT
public:
    // Writes the block's text into its empty document at `cursor`, anchors and images too.
    using Writer = std::function<void(MarkdownTextBlock &block, QTextCursor &cursor)>;

    explicit MarkdownTextBlock(QWidget *parent = nullptr);
    ~MarkdownTextBlock() override;

    // The text comes from `writer`, now and whenever the document is needed again.
    void setWriter(Writer writer);
    // Appends through `append` (at the end of the text). Written again, the text is written by
    // `writer` when it is given, else as it came: the writer before, then `append`.
    void extend(Writer append, Writer writer = {});

    // Starts a new piece of the paragraph at the cursor: laid out on its own (so text
    // appended lays out only the last piece) but read and copied as the same paragraph.
    static void continueParagraph(QTextCursor &cursor, const QTextCharFormat &format);

    // Written anew when it had been let go; held for as long as it is in use.
    QTextDocument *document() const;
    bool holdsDocument() const { return m_document != nullptr; }
    QString toPlainText() const;
    // The text from `from` to `to` as the user reads it; `to` -1 is the end.
    QString textBetween(int from, int to) const;
    // The part drawn selected.
    QString selectedText() const;
    // What a copy puts before the block's text when it takes the text from its start (the
    // number of an ordered list's item, which stands in a block of its own).
    void setCopyPrefix(const QString &prefix) { m_copyPrefix = prefix; }
    const QString &copyPrefix() const { return m_copyPrefix; }
    // Draws the text from `from` to `to` selected (-1 is the end); the selection sets it.
    void setHighlight(int from, int to);
    // The place in the text nearest `point`.
    int positionAt(const QPointF &point) const;
    bool isSelectable() const { return m_flags & Qt::TextSelectableByMouse; }
    // The selection of the message the block stands in, or its own when it stands alone.
    MarkdownSelection &selection();

    // Makes the document's text from `from` to `to` an anchor: a click on it runs `action`.
    // Anchors are added in the order of their text.
    void addAnchor(int from, int to, std::function<void()> action);
    // Call after changing the document: cached sizes are dropped, and changed() tells those
    // that placed the block at a size of their own.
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

signals:
    void changed();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void _write();
    void _changed(const QRect &drawnAgain);
    int _lastLineTop() const; // where the last line begins, the document laid out
    void _letGo();
    bool _canLetGo() const;
    static void _letOldestGo();
    void _layOutAt(qreal width) const;
    int _expectedWidth() const;
    int _anchorAt(const QPointF &point) const; // index of the anchor, or -1
    int _resolved(int position) const;
    void _imageLoaded(int id, const QPixmap &pixmap);

    mutable QTextDocument *m_document = nullptr;
    std::vector<Writer> m_writers; // the first writer and the appends after it
    mutable quint64 m_used = 0; // when the document was last asked for
    mutable bool m_inPool = false;
    // The layout the document had when it was let go: width (0 none, -1 unwrapped), ideal width, height.
    struct Shape {
        qreal width = 0;
        qreal ideal = 0;
        qreal height = 0;
    };
    Shape m_kept;
    Qt::TextInteractionFlags m_flags = Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse;
    // Positions, not a cursor: they hold while the document is let go and written again.
    std::pair<int, int> m_highlight{0, 0};
    std::unique_ptr<MarkdownSelection> m_ownSelection;
    int m_pressedAnchor = -1;
    bool m_selecting = false;
    QElapsedTimer m_sinceDoubleClick; // a press soon after one selects the paragraph
    struct Anchor {
        int from;
        int to;
        std::function<void()> action;
    };
    std::vector<Anchor> m_anchors;
    QString m_copyPrefix;
    int m_images = 0;
    mutable std::array<std::pair<int, int>, 2> m_heights{{{-1, 0}, {-1, 0}}}; // width, height
};

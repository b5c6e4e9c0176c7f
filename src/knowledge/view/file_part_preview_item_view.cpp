/*
 * Draws one previewed segment as a rounded dark card: a head row with the document's name and
 * character count, then the segment's full, word-wrapped text. SegmentHead places the two head
 * labels by hand. The count follows the name at a 20-pixel gap, and a long name is elided instead
 * of pushing the count off the card. All three labels are plain text and can be selected.
 */
#include "knowledge/view/file_part_preview_item_view.h"

#include "ui/widgets/elided_label.h"
#include "ui/widgets/elided_lines.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace {
// Plain text format keeps names or content that contain markup from being shown as rich text.
QLabel *selectable(QLabel *label, const QString &style)
{
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setStyleSheet(style);
    return label;
}

// The document's name and, 20 after what the name shows, the length; a long name is cut
// to leave the length its room.
class SegmentHead : public QWidget
{
public:
    SegmentHead(ElidedLabel *name, QLabel *length) : m_name(name), m_length(length)
    {
        name->setParent(this);
        length->setParent(this);
        // The ignored width policy lets the column set the head's width however long the name is;
        // only the height comes from the labels.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        return {0, std::max(m_name->sizeHint().height(), m_length->sizeHint().height())};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // Example: a width of 300 and a 100-wide length label leave room 180. A name measuring 90
        // is placed at 0 to 90 and the length at 110. A longer name is cut to 180, and the length
        // goes to 200.
        const int lengthWidth = m_length->sizeHint().width();
        const int room = std::max(0, width() - kGap - lengthWidth);
        // The label cuts its text to its width: as wide as the cut text, it shows just that.
        const QString cut = elidedLine(m_name->fullText(), m_name->fontMetrics(), room);
        const int shown = std::min(room, int(std::ceil(QFontMetricsF(m_name->font(), m_name).horizontalAdvance(cut))));
        m_name->setGeometry(0, 0, shown, height());
        m_length->setGeometry(shown + kGap, 0, lengthWidth, height());
    }

private:
    static constexpr int kGap = 20;
    ElidedLabel *m_name;
    QLabel *m_length;
};
} // namespace

FilePartPreviewItemView::FilePartPreviewItemView(const FilePartPreviewData &data, QWidget *parent)
    : QWidget(parent), m_content(selectable(new QLabel(data.content),
                                            QStringLiteral("color: #aaaaaa; font-size: 14px; background: transparent;")))
{
    const QString headStyle = QStringLiteral("color: white; font-size: 14px; font-weight: bold; background: transparent;");
    auto *name = new ElidedLabel(QStringLiteral("文档：") + data.file_name);
    selectable(name, headStyle);
    auto *length = selectable(new QLabel(QStringLiteral("字符数：") + QString::number(data.length) + QStringLiteral("个字符")),
                              headStyle);
    m_content->setWordWrap(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(15, 12, 15, 12);
    column->setSpacing(8);
    column->addWidget(new SegmentHead(name, length));
    column->addWidget(m_content);
}

void FilePartPreviewItemView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 10, 10);
    // Only the rounded fill is painted; the labels draw themselves on transparent backgrounds.
    p.fillPath(box, QColor(0x29, 0x29, 0x29));
}

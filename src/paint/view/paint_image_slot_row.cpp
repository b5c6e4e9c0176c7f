/*
 * Provides the picture slot row used by the edit tabs. PaintImageSlotRow holds a reference to a
 * reactive list of paths and rebuilds all its tiles on every change. Each non-empty path becomes
 * an AiPaintImageView whose delete callback carries its index, and each empty entry becomes a
 * PaintAddImageSlot. The add slot gets files either from the picker on a tap or from a drop of
 * local files, and sends both through the same picked callback. The row itself keeps no pictures.
 */
#include "paint/view/paint_image_slot_row.h"

#include "ui/material_icons.h"
#include "ui/widgets/ai_paint_image_view.h"
#include "ui/widgets/clear_layout.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

namespace {
const QColor kSlotColor(0x2A, 0x2A, 0x2E);
constexpr qreal kRadius = 8;

// The local files of a drop; none when any dropped item is no readable file.
std::vector<KavriPickerResult> droppedFiles(const QMimeData *mime)
{
    std::vector<KavriPickerResult> files;
    // A missing mime or one without URLs gives no files.
    if (!mime || !mime->hasUrls())
        return files;
    for (const QUrl &url : mime->urls()) {
        QFile file(url.toLocalFile());
        // One bad item empties the whole drop: two local images dropped together with a web link
        // give nothing.
        if (!url.isLocalFile() || !file.open(QIODevice::ReadOnly))
            return {};
        // The stored name is the one handed to QFile, which is the local path of the dropped file.
        files.push_back({file.fileName()});
    }
    return files;
}
} // namespace

PaintAddImageSlot::PaintAddImageSlot(Picked onPicked, QWidget *parent)
    : InkWell([this] { _pick(); }, parent), m_onPicked(std::move(onPicked))
{
    setFixedSize(PaintImageSlotRow::kSide, PaintImageSlotRow::kSide);
    setAcceptDrops(true);
    setCursor(Qt::PointingHandCursor);
}

void PaintAddImageSlot::_pick()
{
    FilePicker::instance().pickFiles(FilePicker::Kind::image, true, this,
                                     [this](std::vector<KavriPickerResult> files) {
                                         // An empty result from the picker, such as a cancel, does
                                         // not call the callback.
                                         if (!files.empty())
                                             m_onPicked(files);
                                     });
}

void PaintAddImageSlot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The dashed blue outline is drawn only while a drag is over the slot.
    p.setPen(m_dragOver ? QPen(QColor(0xFF0257F6), 2, Qt::DashLine) : Qt::NoPen);
    p.setBrush(isHovered() || m_dragOver ? kSlotColor.lighter(130) : kSlotColor);
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kRadius, kRadius);
    MaterialIcons::draw(p, QRectF(rect().center() - QPointF(14, 14), QSizeF(28, 28)), MaterialIcons::add,
                        QColor(255, 255, 255, 200));
}

void PaintAddImageSlot::dragEnterEvent(QDragEnterEvent *event)
{
    // A drag without URLs is not accepted, so no drop follows and the slot never lights up for it.
    if (!event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    m_dragOver = true;
    update();
}

void PaintAddImageSlot::dragLeaveEvent(QDragLeaveEvent *)
{
    m_dragOver = false;
    update();
}

void PaintAddImageSlot::dropEvent(QDropEvent *event)
{
    // The highlight is cleared before the files are read, so it goes away even when the drop
    // yields nothing. The action is accepted either way.
    m_dragOver = false;
    update();
    const std::vector<KavriPickerResult> files = droppedFiles(event->mimeData());
    event->acceptProposedAction();
    if (!files.empty())
        m_onPicked(files);
}

PaintImageSlotRow::PaintImageSlotRow(const RxList<QString> &list, std::function<void(qsizetype)> onDelete,
                                     PaintAddImageSlot::Picked onPicked, QWidget *parent)
    : QWidget(parent), m_list(list), m_onDelete(std::move(onDelete)), m_onPicked(std::move(onPicked)),
      m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(kGap);
    setFixedHeight(kSide);
    _rebuild();
    // The row is the listener's context, so rebuilding stops once the row is gone.
    m_list.listen(this, [this] { _rebuild(); });
}

void PaintImageSlotRow::_rebuild()
{
    // The old tiles go away, so the cached add slot and the per-tile hover flags are reset with
    // them.
    clearLayout(m_row);
    m_addSlot = nullptr;
    m_hover.clear();
    for (qsizetype i = 0; i < m_list.size(); ++i) {
        const QString &path = m_list[i];
        if (path.isEmpty()) {
            m_addSlot = new PaintAddImageSlot(m_onPicked, this);
            m_row->addWidget(m_addSlot);
            continue;
        }
        auto hover = std::make_shared<Rx<bool>>(false);
        m_hover.push_back(hover);
        // The index is captured at build time. It stays correct because every list change rebuilds
        // the row with fresh indices.
        auto *tile = new AiPaintImageView(path, hover, [this, i] { m_onDelete(i); }, this);
        tile->setFixedSize(kSide, kSide);
        m_row->addWidget(tile);
    }
    // The trailing stretch keeps the tiles packed to the left.
    m_row->addStretch();
}

/*
 * Builds one gallery cell from a work model: an image view inset 4 px from the cell's edges, and a
 * band overlaid at its bottom with the one-line prompt and a "画同款" button. Two flags decide the
 * band: hover, set by the enter and leave events, and image settlement, set one event-loop turn
 * after the image view reports success or failure. _syncBand shows the band only when both are
 * true. A tap on the cell or on the image navigates to the detail page with the arguments built by
 * detailArguments.
 */
#include "paint/view/paint_recommend_list_item_view.h"

#include "base/navigator.h"
#include "config/kavri_utils.h"
#include "paint/view/paint_chat_ai_item_view.h"
#include "ui/widgets/common_image_view.h"
#include "ui/widgets/elided_lines.h"
#include "ui/widgets/loading_image_view.h"
#include "ui/widgets/new_ai_btn_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace {
constexpr int kGap = 4;

// The placeholder fills whatever box the image view gives it.
QWidget *placeholder()
{
    auto *view = new LoadingImageView(10, 10, false, QString());
    view->setMinimumSize(0, 0);
    view->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return view;
}
} // namespace

// Only fields that hold a value become keys. The detail page then reads a missing key as an empty
// string rather than a stored value.
QVariantMap PaintRecommendListItemView::detailArguments(const PaintRecommendModel &work)
{
    QVariantMap args;
    if (work.imageUrl)
        args.insert(QStringLiteral("image_url"), *work.imageUrl);
    if (work.prompt)
        args.insert(QStringLiteral("prompt"), *work.prompt);
    if (work.ratio)
        args.insert(QStringLiteral("ratio"), *work.ratio);
    if (work.style)
        args.insert(QStringLiteral("style"), *work.style);
    return args;
}

PaintRecommendListItemView::PaintRecommendListItemView(PaintRecommendModel work, QWidget *parent)
    : InkWell({}, parent), m_work(std::move(work))
{
    setObjectName(QStringLiteral("paintRecommendCell"));
    setAccessibleRole(QAccessible::ListItem);
    setLabel(m_work.prompt.value_or(QStringLiteral("绘画作品")));
    const QString url = m_work.imageUrl.value_or(QString());
    // The guarded pointer lets the deferred callback see that the cell was destroyed between the
    // image callback and the timer firing, and return early.
    QPointer<PaintRecommendListItemView> self(this);
    const auto settle = [self] {
        // Once the frame with the image (or its failure) is drawn.
        QTimer::singleShot(0, self, [self] {
            if (!self)
                return;
            self->m_imageSettled = true;
            self->_syncBand();
        });
    };
    CommonImageOptions options;
    options.cornerRadius = 8;
    options.showLoadingCircle = true;
    options.loadingWidget = placeholder();
    options.errorWidget = placeholder();
    options.onImageLoadSucCallback = settle;
    options.onImageLoadErrorCallback = settle;
    // The arguments are built once from the model and copied into the closure.
    const QVariantMap args = detailArguments(m_work);
    options.onClick = [args] { nav().toNamed(QStringLiteral("/paint_recommend_detail_page"), args); };
    // Sharing the closure makes a tap on the cell itself lead to the same page as a click on the
    // image.
    setOnTap(options.onClick);
    m_image = new CommonImageView(PaintChatAiItemView::isLoadableImageUrl(url) ? url : QString(), options, this);

    m_band = new QWidget(this);
    m_band->setObjectName(QStringLiteral("paintRecommendBand"));
    m_band->setAttribute(Qt::WA_StyledBackground);
    // The band's bottom corners use the same 8 px radius as the image, so the band follows the
    // image's rounded lower edge.
    m_band->setStyleSheet(QStringLiteral("#paintRecommendBand { background: rgba(0, 0, 0, 150);"
                                         " border-bottom-left-radius: 8px; border-bottom-right-radius: 8px; }"));
    auto *column = new QVBoxLayout(m_band);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(6);
    auto *prompt = new QLabel(m_band);
    prompt->setTextFormat(Qt::PlainText);
    prompt->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: 13px; background: transparent;"));
    // Cut before any layout measures it: Qt shapes all of a label's text to size it.
    prompt->setText(shownLine(m_work.prompt.value_or(QString())));
    prompt->setMinimumWidth(10);
    // With an Ignored horizontal policy the label's text width does not push the band wider; its
    // width comes from resizeEvent.
    prompt->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(prompt);
    // A copy of the model goes into the button's closure, so the closure does not refer to this
    // cell.
    const PaintRecommendModel w = m_work;
    auto *same = new NewAiBtnView(
        [w] {
            KavriUtils::goToPaintChatList(w.prompt.value_or(QString()), w.ratio.value_or(QString()),
                                          w.style.value_or(QString()));
        },
        QStringLiteral("画同款"), 30, NewAiBtnView::style(13, true), true, NewAiBtnView::kEnableColor, m_band);
    same->setFixedSize(100, 30);
    column->addWidget(same, 0, Qt::AlignRight);
    // The band starts hidden; only _syncBand shows it.
    m_band->hide();
}

void PaintRecommendListItemView::resizeEvent(QResizeEvent *)
{
    // The image box leaves kGap on each side: a 200 x 300 cell gives a box at (4, 4) of 192 x 292.
    const QRect box = rect().adjusted(kGap, kGap, -kGap, -kGap);
    m_image->setGeometry(box);
    // The prompt stays on one line, cut with an ellipsis, before the band measures it.
    if (auto *prompt = m_band->findChild<QLabel *>()) {
        const QString full = m_work.prompt.value_or(QString());
        // The elide width is the box width minus the band's 10 px left and right margins, kept at
        // 10 or more: a 192 px box gives 172 px.
        prompt->setText(elidedLine(full, prompt->fontMetrics(), std::max(10, box.width() - 20)));
    }
    m_band->adjustSize();
    const int bandHeight = m_band->sizeHint().height();
    // box.bottom() is the last pixel row inside the box, hence the + 1. With the box above and a
    // band 80 px high, the band starts at y = 216 and ends on row 295, flush with the box.
    m_band->setGeometry(box.left(), box.bottom() + 1 - bandHeight, box.width(), bandHeight);
}

void PaintRecommendListItemView::enterEvent(QEnterEvent *event)
{
    m_isHovered = true;
    _syncBand();
    QWidget::enterEvent(event);
}

void PaintRecommendListItemView::leaveEvent(QEvent *event)
{
    m_isHovered = false;
    _syncBand();
    QWidget::leaveEvent(event);
}

void PaintRecommendListItemView::_syncBand()
{
    // Raising keeps the band above the image view, its sibling; update() schedules a repaint of
    // the cell.
    m_band->setVisible(m_isHovered && m_imageSettled);
    if (m_band->isVisible())
        m_band->raise();
    update();
}

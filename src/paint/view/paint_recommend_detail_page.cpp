/*
 * Builds the page for one recommended work from the navigator's arguments: a large image on the
 * left that opens a preview when clicked, and a fixed 400 px column on the right with the prompt,
 * the ratio and style names, and the save, copy and "画同款" actions. A × button is placed by hand
 * over the top-left corner and goes back through the navigator, as a plain Escape does. Each
 * action lambda captures the argument strings by value, so it works from its own copies after this
 * method returns.
 */
#include "paint/view/paint_recommend_detail_page.h"

#include "base/navigator.h"
#include "config/kavri_utils.h"
#include "model/paint/ai_paint_radio_mode_enum.h"
#include "model/paint/ai_paint_style_mode_enum.h"
#include "paint/view/paint_chat_ai_item_view.h"
#include "ui/material_icons.h"
#include "ui/save_photo_utils.h"
#include "ui/shell/ex_theme.h"
#include "ui/widgets/common_image_view.h"
#include "ui/widgets/ink_well_icon.h"
#include "ui/widgets/loading_image_view.h"
#include "ui/widgets/new_ai_btn_view.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

namespace {
// Makes a wrapping label that shows `text` as plain text, so a prompt containing markup is shown
// as typed; the transparent background is appended to whatever `style` the caller gives.
QLabel *plain(const QString &text, const QString &style, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setStyleSheet(style + QStringLiteral(" background: transparent;"));
    return l;
}

// Serves as both the loading and the error widget of the image. Its constructor size is 10 x 10,
// so the minimum and maximum are reset to let it grow to the box the image view gives it.
QWidget *placeholder()
{
    auto *view = new LoadingImageView(10, 10, false, QString());
    view->setMinimumSize(0, 0);
    view->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return view;
}

// One line of the info box: the grey name at the left edge, and the white value pushed to the
// right edge by the stretch between them.
QWidget *infoRow(const QString &name, const QString &value, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(plain(name, QStringLiteral("color: #aaaaaa; font-size: 14px;"), row));
    layout->addStretch(1);
    layout->addWidget(plain(value, QStringLiteral("color: white; font-size: 14px;"), row));
    return row;
}
} // namespace

QWidget *PaintRecommendDetailPage::buildRealContent()
{
    // A missing key reads as an empty string, since toString of an invalid QVariant is empty; an
    // empty ratio or style then drops its row below.
    const QVariantMap args = nav().arguments().toMap();
    const QString url = args.value(QStringLiteral("image_url")).toString();
    const QString prompt = args.value(QStringLiteral("prompt")).toString();
    const QString ratio = args.value(QStringLiteral("ratio")).toString();
    const QString style = args.value(QStringLiteral("style")).toString();

    auto *page = new QWidget;
    ExTheme::fill(page, ExTheme::pcHomeLeftMenuColor());
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(50, 80, 50, 80);
    row->setSpacing(50);

    CommonImageOptions options;
    options.mDefaultBoxFit = BoxFit::contain;
    options.cornerRadius = 10;
    options.showLoadingCircle = true;
    options.loadingWidget = placeholder();
    options.errorWidget = placeholder();
    options.onClick = [url] { KavriUtils::showPreviewFileDialog(url); };
    // Only a URL that PaintChatAiItemView accepts is handed to the view, and any other value
    // becomes an empty string. The preview, save, copy and "画同款" actions still use the raw `url`.
    auto *image = new CommonImageView(PaintChatAiItemView::isLoadableImageUrl(url) ? url : QString(), options, page);
    image->setObjectName(QStringLiteral("paintDetailImage"));
    image->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Stretch factor 1 gives the image all the width left beside the fixed side column and the 50
    // px spacing.
    row->addWidget(image, 1);

    auto *side = new QWidget(page);
    side->setFixedWidth(400);
    auto *column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    auto *box = new QWidget(side);
    box->setObjectName(QStringLiteral("paintDetailBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#paintDetailBox { background: #242424; border-radius: 10px; }"));
    box->setMinimumHeight(60);
    auto *boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(16, 16, 16, 16);
    boxColumn->setSpacing(10);
    boxColumn->addWidget(plain(QStringLiteral("图片描述词"), QStringLiteral("color: #aaaaaa; font-weight: bold; font-size: 14px;"), box));
    boxColumn->addWidget(plain(prompt, QStringLiteral("color: white; font-size: 16px;"), box));
    auto *divider = new QWidget(box);
    divider->setFixedHeight(1);
    ExTheme::fill(divider, QColor(255, 255, 255, 30));
    boxColumn->addWidget(divider);
    // The ratio and style rows appear only for non-empty arguments. Their shown texts come from
    // the enum lookups, not from the raw argument values.
    if (!ratio.isEmpty())
        boxColumn->addWidget(infoRow(QStringLiteral("比例"), AiPaintRadioModeEnum::getRatioNameByInput(ratio), box));
    if (!style.isEmpty())
        boxColumn->addWidget(infoRow(QStringLiteral("风格"), AiPaintStyleModeEnum::getNameByInput(style), box));
    column->addWidget(box);
    column->addStretch(1);

    auto *actions = new QHBoxLayout;
    // The stretch comes first, so the three buttons sit at the right end of the column.
    actions->addStretch(1);
    actions->setSpacing(16);
    auto *save = new InkWellIcon(MaterialIcons::fileDownload, [url] {
        // The saved file is named from the file name that KavriUtils extracts from the URL, after
        // SavePhotoUtils cleans it.
        SavePhotoUtils::savePhoto(url, SavePhotoUtils::cleanFileName(KavriUtils::extractFileName(url)));
    }, 24, true, 6, QColor(0xFF3A3A3A), Qt::white, side);
    save->setObjectName(QStringLiteral("paintDetailSave"));
    auto *copy = new InkWellIcon(MaterialIcons::contentCopy, [url] { SavePhotoUtils::copyImageToClipboard(url); }, 24,
                                 true, 6, QColor(0xFF3A3A3A), Qt::white, side);
    copy->setObjectName(QStringLiteral("paintDetailCopy"));
    auto *same = new NewAiBtnView([prompt, ratio, style] { KavriUtils::goToPaintChatList(prompt, ratio, style); },
                                  QStringLiteral("画同款"), 40, NewAiBtnView::style(14, true), true,
                                  NewAiBtnView::kEnableColor, side);
    same->setFixedSize(120, 40);
    actions->addWidget(save);
    actions->addWidget(copy);
    actions->addWidget(same);
    column->addLayout(actions);
    row->addWidget(side);

    // The close button is in no layout: it is moved to (30, 30), inside the page's 50 px side and
    // 80 px top margins, and raised above the page's other children so nothing covers it.
    auto *close = new InkWellIcon(MaterialIcons::close, [] { nav().back(); }, 24, false, 0, Qt::transparent,
                                  Qt::white, page);
    close->setObjectName(QStringLiteral("paintDetailClose"));
    close->move(30, 30);
    close->raise();
    return page;
}

void PaintRecommendDetailPage::onPageVisibilityChanged(bool appeared)
{
    // The page in front has the keys, unless one of its own widgets took them.
    if (appeared && !isAncestorOf(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason);
}

void PaintRecommendDetailPage::keyPressEvent(QKeyEvent *event)
{
    // Only a bare Escape closes the page. With a modifier held, or for any other key, the event
    // goes to the base class. Accepting it keeps it from reaching parent widgets.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        nav().back();
        return;
    }
    PageLifeCyclePage::keyPressEvent(event);
}

/*
 * Builds the confirmation box: a warning icon, the question and two buttons, painted as a rounded
 * dark panel. The public constructor makes a fixed 218x125 box for a dialog frame. The protected
 * one lets a subclass fix only the height and replace the shown text. Cancel runs onCancel and
 * then the virtual closeHolder, which the inline view overrides to close the popup it sits in.
 * Confirm only runs onConfirm.
 */
#include "ui/shell/kavri_common_dialog.h"

#include "base/error_zone.h"
#include "ui/shell/dialog_frame.h"
#include "ui/shell/ex_theme.h"
#include "ui/shell/window_popup.h"
#include "ui/material_icons.h"
#include "ui/widgets/focus_ring.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// These are the framed box's fixed size and the inline view's height. The inline view's width
// follows its place.
constexpr int kDialogWidth = 218;
constexpr int kDialogHeight = 125;
constexpr int kInlineHeight = 116;

// Every button is a fixed 53x24 tab stop with a pointing-hand cursor. The caller supplies the
// style sheet.
QPushButton *button(const QString &text, const QString &style, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setFixedSize(53, 24);
    b->setCursor(Qt::PointingHandCursor);
    FocusRing::makeTabStop(b);
    b->setStyleSheet(style);
    return b;
}
} // namespace

// This delegates with the shown text equal to message and the framed height, then also fixes the
// width.
KavriCommonDialog::KavriCommonDialog(std::function<void()> onConfirm, std::function<void()> onCancel,
                                     const QString &message, QWidget *parent)
    : KavriCommonDialog(std::move(onConfirm), std::move(onCancel), message, message, kDialogHeight, parent)
{
    setFixedSize(kDialogWidth, kDialogHeight);
}

KavriCommonDialog::KavriCommonDialog(std::function<void()> confirm, std::function<void()> cancel,
                                     const QString &text, const QString &shownText, int height, QWidget *parent)
    : QWidget(parent), onConfirm(std::move(confirm)), onCancel(std::move(cancel)), message(text)
{
    // Only the height is fixed here, so a subclass's width follows its layout.
    setFixedHeight(height);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 0, 8, 0);
    column->setSpacing(16);
    // The stretches before the question and after the buttons centre the two rows vertically.
    column->addStretch();

    auto *question = new QHBoxLayout;
    question->setSpacing(10);
    question->addStretch();
    auto *icon = new QLabel(MaterialIcons::glyph(MaterialIcons::warning), this);
    icon->setFont(MaterialIcons::font(30));
    icon->setAccessibleName(QStringLiteral("警告"));
    icon->setStyleSheet(QStringLiteral("color: #CD8413;"));
    question->addWidget(icon);
    auto *label = new QLabel(shownText, this);
    // The text is plain, so any markup in the message appears literally.
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QStringLiteral("message"));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; font-size: 14px;")
                             .arg(ExTheme::normalTextColor().name()));
    // Stretch factor 1 gives the label the spare width, so long text wraps instead of widening the
    // row.
    question->addWidget(label, 1);
    question->addStretch();
    column->addLayout(question);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    buttons->addStretch();
    auto *cancelButton = button(QStringLiteral("取消"),
                                QStringLiteral("QPushButton { color: white; font-size: 14px; border: none;"
                                               " background: transparent; }"),
                                this);
    cancelButton->setObjectName(QStringLiteral("cancel"));
    auto *confirmButton = button(QStringLiteral("确定"),
                                 QStringLiteral("QPushButton { color: %1; font-size: 14px; font-weight: bold;"
                                                " border: none; border-radius: 12px; background: #0257F6; }")
                                     .arg(ExTheme::commonDialogConfirmTextBgColor().name()),
                                 this);
    confirmButton->setObjectName(QStringLiteral("confirm"));
    buttons->addWidget(cancelButton);
    buttons->addWidget(confirmButton);
    buttons->addStretch();
    column->addLayout(buttons);
    column->addStretch();

    // The buttons are connected to this box, so they stop working once it is destroyed.
    // closeHolder is virtual and, being called after construction, reaches the subclass override.
    connect(cancelButton, &QPushButton::clicked, this, [this] {
        if (onCancel)
            ErrorZone::run(onCancel);
        closeHolder();
    });
    // Confirm does not close anything. Closing is up to onConfirm or its caller.
    connect(confirmButton, &QPushButton::clicked, this, [this] {
        if (onConfirm)
            ErrorZone::run(onConfirm);
    });
}

KavriCommonDialog *KavriCommonDialog::show(const QString &message, std::function<void()> onConfirm,
                                           std::function<void()> onCancel)
{
    // The box is made without a parent, and showAppDialog takes it over.
    auto *dialog = new KavriCommonDialog(std::move(onConfirm), std::move(onCancel), message);
    showAppDialog(dialog);
    return dialog;
}

void KavriCommonDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // The panel is painted with 12-pixel rounded corners in fixed dark grey, and the widget's own
    // background is not used.
    box.addRoundedRect(QRectF(rect()), 12, 12);
    p.fillPath(box, QColor::fromRgba(0xFF292929));
}

// closeAppDialog finds the dialog frame that holds this box.
void KavriCommonDialog::closeHolder() { closeAppDialog(this); }

KavriCommonAiDialogView::KavriCommonAiDialogView(std::function<void()> onConfirm, std::function<void()> onCancel,
                                                 const QString &message, QWidget *parent)
    // The caller's text is kept but never shown.
    : KavriCommonDialog(std::move(onConfirm), std::move(onCancel), message, QStringLiteral("是否确认删除？"),
                        kInlineHeight, parent)
{
}

void KavriCommonAiDialogView::closeHolder()
{
    // The checks run in order: a WindowPopup holding the view, then the view's own top-level
    // window if it is a Qt::Popup other than the view itself, and otherwise an app dialog.
    QWidget *holder = window();
    if (WindowPopup *popup = WindowPopup::of(this))
        popup->close();
    else if (holder != this && holder->windowType() == Qt::Popup)
        holder->close();
    else
        closeAppDialog(this);
}

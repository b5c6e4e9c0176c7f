/*
 * Builds the custom zoom editor: a title, a 200 px plain-text field preset with the given text,
 * Cancel and Confirm buttons, and a hint line, all on a 400 x 380 rounded dark panel. show creates
 * the dialog, hands it to showAppDialog and focuses the field on the next event-loop turn. Confirm
 * rejects empty text with a toast. Otherwise it closes the dialog and passes the whole field text
 * to the callback.
 */
#include "paint/view/paint_custom_zoom_dialog.h"

#include "base/ui_feedback.h"
#include "ui/shell/dialog_frame.h"
#include "ui/widgets/new_ai_btn_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTimer>

namespace {
// Makes a word-wrapped plain-text label with the given pixel size and weight; the colour is
// written as #AARRGGBB, so any alpha is kept.
QLabel *text(const QString &t, int px, bool bold, QColor color, QWidget *parent)
{
    auto *l = new QLabel(t, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setBold(bold);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
    return l;
}
} // namespace

PaintCustomZoomDialog::PaintCustomZoomDialog(const QString &initial, std::function<void(const QString &)> onConfirm,
                                             QWidget *parent)
    : QWidget(parent), m_field(new QPlainTextEdit(this)), m_onConfirm(std::move(onConfirm))
{
    setFixedSize(400, 380);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(12);
    column->addWidget(text(QStringLiteral("输入自定义zoom"), 16, true, Qt::white, this));
    m_field->setPlaceholderText(QStringLiteral("请输入自定义Zoom"));
    m_field->setAccessibleName(QStringLiteral("自定义Zoom"));
    // Tab moves focus on to the buttons instead of inserting a tab into the prompt.
    m_field->setTabChangesFocus(true);
    m_field->setPlainText(initial);
    m_field->setFixedHeight(200);
    m_field->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #1f1f1f; color: white; border: 1px solid #444;"
                                          " border-radius: 8px; padding: 6px; font-size: 14px; }"));
    column->addWidget(m_field);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new NewAiBtnView([this] { closeAppDialog(this); }, QStringLiteral("取消"), 36,
                                    NewAiBtnView::style(14, false), true, QColor(0xFF444444), this);
    cancel->setIsEnable(false);
    cancel->setFixedWidth(90);
    auto *confirm = new NewAiBtnView(
        [this] {
            const QString prompt = m_field->toPlainText();
            // Only a completely empty field is rejected; text made only of spaces or newlines is
            // still sent.
            if (prompt.isEmpty()) {
                kavriCommonToast(QStringLiteral("请输入自定义zoom"), 2);
                return;
            }
            // The callback is copied to a local before closeAppDialog, so it is called from that
            // copy rather than from a member of the closed dialog.
            const auto onConfirm = m_onConfirm;
            closeAppDialog(this);
            onConfirm(prompt);
        },
        QStringLiteral("确定"), 36, NewAiBtnView::style(14, true), true, NewAiBtnView::kEnableColor, this);
    confirm->setFixedWidth(90);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addLayout(buttons);
    column->addWidget(text(QStringLiteral("修改zoom值,范围在 1.0~2.0 默认设置为1.8"), 12, false, QColor(0xFFAAAAAA), this));
}

PaintCustomZoomDialog *PaintCustomZoomDialog::show(const QString &initial, std::function<void(const QString &)> onConfirm)
{
    auto *dialog = new PaintCustomZoomDialog(initial, std::move(onConfirm));
    showAppDialog(dialog);
    // Focus is deferred by a zero timer so it lands after showAppDialog has placed the dialog;
    // using the field as the context skips the call if the field is already gone.
    QTimer::singleShot(0, dialog->m_field, [field = dialog->m_field] { field->setFocus(); });
    return dialog;
}

void PaintCustomZoomDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF2A2A2A));
    p.drawRoundedRect(QRectF(rect()), 12, 12);
}

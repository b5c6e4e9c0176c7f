/*
 * Shows one document in an app dialog that is 80% of the given window size. The viewer is chosen
 * once in the constructor from kindOf: the PDF viewer, the text viewer, or an empty stretch. The
 * close icon is a child placed outside the layout, moved to the top-right corner on each resize,
 * and closes the dialog through closeAppDialog. show() builds the dialog and passes it to
 * showAppDialog.
 */
#include "knowledge/view/document_view_dialog.h"

#include "ui/material_icons.h"
#include "ui/shell/dialog_frame.h"
#include "ui/viewers/ai_pdf_viewer.h"
#include "ui/viewers/ai_txt_viewer.h"
#include "ui/widgets/ink_well_icon.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int kMargin = 20;
constexpr int kCloseSize = 36;
} // namespace

DocumentViewDialog::Kind DocumentViewDialog::kindOf(const QString &fileUrl)
{
    // The PDF test runs first, so an address such as "a.txt.pdf" also counts as PDF.
    if (fileUrl.contains(QLatin1String(".pdf"), Qt::CaseInsensitive))
        return Kind::pdf;
    if (fileUrl.contains(QLatin1String(".txt"), Qt::CaseInsensitive))
        return Kind::txt;
    return Kind::none;
}

DocumentViewDialog::DocumentViewDialog(const QString &fileUrl, QSize windowSize, QWidget *parent)
    : QWidget(parent), m_close(new InkWellIcon(MaterialIcons::close, [this] { closeAppDialog(this); }, kCloseSize,
                                               false, 0, Qt::transparent, Qt::white, this))
{
    // For example, a 1000×700 window gives an 800×560 dialog.
    setFixedSize(qRound(windowSize.width() * 0.8), qRound(windowSize.height() * 0.8));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    switch (kindOf(fileUrl)) {
    case Kind::pdf:
        m_viewer = new AiPdfViewer(fileUrl, 1);
        break;
    case Kind::txt:
        m_viewer = new AiTxtViewer(fileUrl, {});
        break;
    case Kind::none:
        break;
    }
    if (m_viewer)
        layout->addWidget(m_viewer);
    else
        layout->addStretch();
    // The viewer was created after the close icon, so the icon is raised to stay on top of it.
    m_close->raise();
}

void DocumentViewDialog::show(const QString &fileUrl, QSize windowSize)
{
    auto *dialog = new DocumentViewDialog(fileUrl, windowSize);
    showAppDialog(dialog);
}

void DocumentViewDialog::resizeEvent(QResizeEvent *)
{
    m_close->adjustSize();
    // Keeps the icon 4 px from the top and right edges at every size.
    m_close->move(width() - m_close->width() - 4, 4);
    m_close->raise();
}

void DocumentViewDialog::paintEvent(QPaintEvent *)
{
    // The ground stays transparent; only the rounded outline of the box is drawn.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(255, 255, 255, 30));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

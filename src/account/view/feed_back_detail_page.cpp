/*
 * Shows one stored feedback entry read-only, built from the entry passed as the route argument.
 * The type row is bound to the page's typeButtons value, and any tap is overwritten at once with
 * the entry's type. The text sits in a fixed-height read-only box. Images fill a six-column square
 * grid, and tapping one opens the photo preview. The contact section appears only when the entry
 * has a contact number.
 */
#include "account/view/feed_back_detail_page.h"

#include "account/view/feed_back_type_buttons.h"
#include "account/view/feedback_texts.h"
#include "base/navigator.h"
#include "ui/line_height.h"
#include "ui/shell/hero_transition.h"
#include "ui/widgets/ai_title_view.h"
#include "ui/widgets/centred_column.h"
#include "ui/widgets/common_image_view.h"
#include "ui/widgets/square_grid.h"

#include <QFrame>
#include <QLabel>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include <limits>

namespace {
constexpr int kColumnWidth = 1000;
constexpr int kContentHeight = 200;
constexpr int kContentPx = 14;
constexpr int kGridColumns = 6;
constexpr int kGridGap = 10;

// Maps the stored 64-bit type to a button index. Negative values and values beyond int's range
// give -1, which selects no button. For example, 2 gives 2 and 5000000000 gives -1.
int typeIndexOf(qint64 type)
{
    return type >= 0 && type <= std::numeric_limits<int>::max() ? int(type) : -1;
}

QFrame *roundedBox(QWidget *content)
{
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("detailBox"));
    box->setStyleSheet(QStringLiteral("#detailBox { background: #292929; border-radius: 12px; }"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(content);
    return box;
}

// The entry's text, grey, with a line height of 1.5, read-only.
QTextEdit *contentText(const QString &text)
{
    auto *edit = new QTextEdit;
    edit->setReadOnly(true);
    edit->setFrameShape(QFrame::NoFrame);
    edit->setStyleSheet(QStringLiteral("QTextEdit { color: #aaaaaa; font-size: %1px; background: transparent; }").arg(kContentPx));
    edit->setPlainText(text);
    QTextCursor cursor(edit->document());
    cursor.select(QTextCursor::Document);
    // Selecting the whole document gives every paragraph the 1.5 line height. This must come after
    // setPlainText, because that call replaces the document's blocks.
    cursor.mergeBlockFormat(lineHeightFormat(1.5, kContentPx));
    return edit;
}
} // namespace

FeedBackDetailPage::FeedBackDetailPage(const QVariant &argument, QWidget *parent)
    : QWidget(parent), m_entry(argument.value<FeedbackModelEntity>())
{
    const int type = typeIndexOf(m_entry.type);
    typeButtons.set(type);
    // Read-only: the entry's type stays chosen whatever is tapped.
    typeButtons.listen(this, [this, type] { typeButtons.set(type); });

    QVBoxLayout *page = AiTitleView::titledPage(this, QStringLiteral("反馈详情"));
    auto *scroll = new CentredColumn(kColumnWidth, this);
    page->addWidget(scroll, 1);
    QVBoxLayout *column = scroll->column();
    column->setContentsMargins(0, 10, 0, 40);

    column->addWidget(FeedbackTexts::caption(QStringLiteral("反馈类型")));
    column->addSpacing(12);
    m_types = new FeedBackTypeButtons(typeButtons);
    column->addWidget(m_types);
    column->addSpacing(20);

    m_content = contentText(m_entry.content);
    QFrame *contentBox = roundedBox(m_content);
    contentBox->setFixedHeight(kContentHeight);
    column->addWidget(contentBox);

    // The image section, with its caption, is built only when the entry yields an image list.
    if (const auto urls = m_entry.getImageList()) {
        m_imageSection = new QWidget;
        auto *section = new QVBoxLayout(m_imageSection);
        section->setContentsMargins(0, 20, 0, 0);
        section->setSpacing(12);
        section->addWidget(FeedbackTexts::caption(QStringLiteral("图片描述")));
        auto *grid = new SquareGrid(kGridColumns, kGridGap);
        std::vector<QWidget *> cells;
        for (const QString &url : *urls) {
            // An empty address keeps its grid slot as a blank widget and a null in m_images. This
            // keeps images() index-aligned with the address list.
            if (url.isEmpty()) {
                m_images.push_back(nullptr);
                cells.push_back(new QWidget);
                continue;
            }
            CommonImageOptions options;
            options.cornerRadius = 8;
            // Each lambda captures its own address by value, so a tap opens the image of that
            // cell.
            options.onClick = [url] { nav().toPage(QStringLiteral("PhotoPreviewPage"), QVariantMap{{"url", url}}); };
            auto *image = new CommonImageView(url, options);
            image->setCursor(Qt::PointingHandCursor);
            // The preview tags its image with the address, so this one flies into it.
            HeroTransition::setTag(image, url);
            m_images.push_back(image);
            cells.push_back(image);
        }
        grid->setCells(cells);
        section->addWidget(grid);
        column->addWidget(m_imageSection);
    }

    // With no contact number, neither the caption nor the box is added.
    if (!m_entry.contactTel.isEmpty()) {
        column->addSpacing(20);
        column->addWidget(FeedbackTexts::caption(QStringLiteral("联系方式")));
        column->addSpacing(12);
        m_contact = new QLabel(m_entry.contactTel);
        m_contact->setTextFormat(Qt::PlainText);
        m_contact->setStyleSheet(QStringLiteral("color: #aaaaaa; font-size: 14px; background: transparent;"));
        column->addWidget(roundedBox(m_contact));
    }
    column->addStretch(1);
}

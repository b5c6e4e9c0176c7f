/*
 * Builds the About page as one centred column: the rounded app logo, the app name, and a dark card
 * with an upgrade icon, a title and the version text. The card sits inside a row widget that keeps
 * it at half the page's width. The version label follows the controller's version value. With no
 * registered controller, the label stays empty.
 */
#include "account/view/about_page.h"

#include "account/about_controller.h"
#include "base/registry.h"
#include "ui/material_icons.h"
#include "ui/shell/ex_theme.h"
#include "ui/widgets/ai_title_view.h"
#include "ui/widgets/common_image_view.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr char16_t kUpgradeIcon = 0xe8d7; // "system_update_alt"

// Plain-text format shows the text literally even if it looks like markup.
QLabel *whiteLabel(const QString &text, int pixelSize, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    f.setBold(true);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return label;
}

// The card is half as wide as the page.
class HalfWidthRow : public QWidget
{
public:
    // Reparents the card into this row and fixes the row's height to the card's preferred height,
    // so the column gives it no more or less.
    HalfWidthRow(QWidget *card, QWidget *parent) : QWidget(parent), m_card(card)
    {
        card->setParent(this);
        setFixedHeight(card->sizeHint().height());
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // Example: an 800 px wide row gives a card 400 px wide starting at x = 200.
        const int w = width() / 2;
        m_card->setGeometry((width() - w) / 2, 0, w, height());
    }

private:
    QWidget *m_card;
};
} // namespace

AboutPage::AboutPage(QWidget *parent) : QWidget(parent)
{
    auto *controller = Registry::find<AboutController>();

    QVBoxLayout *column = AiTitleView::titledPage(this, QString());
    column->addSpacing(100);

    CommonImageOptions logo;
    logo.width = 130;
    logo.height = 130;
    logo.cornerRadius = 28;
    column->addWidget(new CommonImageView(QStringLiteral("assets/images/ic_launcher.png"), logo, this), 0,
                      Qt::AlignHCenter);
    column->addSpacing(20);
    column->addWidget(whiteLabel(QStringLiteral("Sorvel"), 20, this), 0, Qt::AlignHCenter);
    column->addSpacing(60);

    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("aboutCard"));
    card->setStyleSheet(QStringLiteral("#aboutCard { background: #292929; border-radius: 12px; }"));
    auto *row = new QHBoxLayout(card);
    // 24 px from the card's sides, then the row's own 15 px.
    row->setContentsMargins(24 + 15, 15, 24 + 15, 15);
    row->setSpacing(0);
    auto *icon = new QLabel(card);
    icon->setPixmap(MaterialIcons::pixmap(kUpgradeIcon, 30, Qt::white, devicePixelRatioF()));
    row->addWidget(icon);
    row->addSpacing(18);
    auto *title = whiteLabel(QStringLiteral("版本更新"), 15, card);
    title->setFixedHeight(60);
    row->addWidget(title);
    row->addStretch(1);
    m_version = whiteLabel(QString(), 14, card);
    row->addWidget(m_version);
    row->addSpacing(20);
    // The title's 60 px plus the row's 15 px top and bottom margins makes 90 px.
    card->setFixedHeight(60 + 2 * 15);
    column->addWidget(new HalfWidthRow(card, this));
    column->addStretch(1);

    if (controller) {
        // The current version is shown now; the listener sets it again each time the controller's
        // value changes.
        m_version->setText(controller->version());
        controller->version.listen(m_version, [this, controller] { m_version->setText(controller->version()); });
    }
}

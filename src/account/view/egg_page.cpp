/*
 * Builds the testers' environment page: a row of four environment buttons, two host fields
 * prefilled from stored preferences, and a submit button. The submit button hands both field texts
 * to the controller. Each button carries its environment index as a property. The highlight lambda
 * compares those indexes with the controller's selected index and restyles every button; it runs
 * once at build time and again whenever the selection changes. With no registered controller, taps
 * do nothing and no button is highlighted.
 */
#include "account/view/egg_page.h"

#include "account/egg_page_controller.h"
#include "base/preference_store.h"
#include "base/registry.h"
#include "config/pref_keys.h"
#include "ui/shell/ex_theme.h"
#include "ui/widgets/ai_title_view.h"
#include "ui/widgets/focus_ring.h"
#include "ui/widgets/new_ai_btn_view.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kBoxWidth = 389;
constexpr int kBoxHeight = 56;
const QColor kStandardBlue(0xFF2196F3);

struct EnvButton {
    const char16_t *label;
    int index;
};
// This order is both the on-screen order and the order of envButtons(); each index is the value
// passed to selectEnv.
constexpr EnvButton kEnvButtons[] = {{u"线上", EnvType::prod}, {u"开发", EnvType::dev},
                                     {u"本地", EnvType::local}, {u"测试", EnvType::test}};

// Creates a fixed-size rounded field in the theme's text and placeholder colours. Its initial text
// is the string stored under prefKey, or empty when there is none or no preference store exists.
// The field never writes back; only the submit button passes its text on.
QLineEdit *hostField(const QString &hint, const QString &prefKey, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setFixedSize(kBoxWidth, kBoxHeight);
    QFont f = field->font();
    f.setPixelSize(14);
    field->setFont(f);
    field->setPlaceholderText(hint);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: #292929; border: none; border-radius: 27px;"
                                        " padding: 0 20px; color: %1; }")
                             .arg(ExTheme::normalTextColor().name()));
    QPalette palette = field->palette();
    palette.setColor(QPalette::PlaceholderText, ExTheme::secondTextColor());
    field->setPalette(palette);
    if (auto *prefs = PreferenceStore::current())
        field->setText(prefs->getString(prefKey).value_or(QString()));
    return field;
}
} // namespace

EggPage::EggPage(QWidget *parent) : QWidget(parent)
{
    auto *controller = Registry::find<EggPageController>();

    QVBoxLayout *column = AiTitleView::titledPage(this, QString());
    column->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    for (const EnvButton &spec : kEnvButtons) {
        auto *button = new QPushButton(QString::fromUtf16(spec.label), this);
        button->setCursor(Qt::PointingHandCursor);
        FocusRing::makeTabStop(button);
        button->setFixedHeight(36);
        // The highlight lambda reads this property, so matching a button to the selection does not
        // depend on its position in the row.
        button->setProperty("envIndex", spec.index);
        connect(button, &QPushButton::clicked, this, [controller, index = spec.index] {
            if (controller)
                controller->selectEnv(index);
        });
        buttons->addWidget(button);
        m_envButtons.push_back(button);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addSpacing(30);

    m_aiHost = hostField(QStringLiteral("自定义AI域名，例如：https://ai.example.com"), PrefKeys::customEditApiHostKey, this);
    column->addWidget(m_aiHost, 0, Qt::AlignHCenter);
    column->addSpacing(20);
    m_businessHost = hostField(QStringLiteral("自定义Java域名，例如：https://api.example.com"),
                               PrefKeys::customEditJavaApiHostKey, this);
    column->addWidget(m_businessHost, 0, Qt::AlignHCenter);
    column->addSpacing(20);

    m_submit = new NewAiBtnView([this, controller] {
        if (controller)
            controller->updateCustomApi(m_aiHost->text(), m_businessHost->text());
    }, QStringLiteral("自定义提交"), 40, NewAiBtnView::style(14, true), true, NewAiBtnView::kEnableColor, this);
    // A box of the fields' own size lines the button up with the fields above and centres it
    // vertically within the 56 px.
    auto *submitBox = new QWidget(this);
    submitBox->setFixedSize(kBoxWidth, kBoxHeight);
    auto *submitLayout = new QVBoxLayout(submitBox);
    submitLayout->setContentsMargins(0, 0, 0, 0);
    submitLayout->addWidget(m_submit, 0, Qt::AlignVCenter);
    column->addWidget(submitBox, 0, Qt::AlignHCenter);
    column->addStretch(2);

    const auto highlight = [this, controller] {
        // -1 matches no button's index, so without a controller every button gets the unselected
        // colours.
        const int selected = controller ? controller->selectedIndex() : -1;
        for (QPushButton *button : m_envButtons) {
            const bool on = button->property("envIndex").toInt() == selected;
            button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                                                 " border-radius: 18px; padding: 0 20px; font-size: 14px; }")
                                      .arg(on ? kStandardBlue.name() : QStringLiteral("white"),
                                           on ? QStringLiteral("white") : kStandardBlue.name()));
        }
    };
    highlight();
    if (controller)
        controller->selectedIndex.listen(this, highlight);
}

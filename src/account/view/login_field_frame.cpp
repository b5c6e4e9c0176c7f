#include "account/view/login_field_frame.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpressionValidator>

namespace {
constexpr int kHeight = 56;

// Digits come from the keys themselves: IBus and fcitx compose Chinese whatever the hints say
// (the validator would drop it on commit without a word), so the field tells them it takes no
// input method, which switches them off while it has the focus.
class DigitsEdit final : public QLineEdit
{
public:
    explicit DigitsEdit(QWidget *parent) : QLineEdit(parent) { setAttribute(Qt::WA_InputMethodEnabled, false); }
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override
    {
        return query == Qt::ImEnabled ? QVariant(false) : QLineEdit::inputMethodQuery(query);
    }
};
} // namespace

LoginFieldFrame::LoginFieldFrame(const QString &hint, int maxLength, QWidget *trailing, QWidget *parent)
    : QFrame(parent), m_edit(new DigitsEdit(this))
{
    setObjectName(QStringLiteral("loginFieldFrame"));
    setFixedHeight(kHeight);
    setCursor(Qt::IBeamCursor);
    setStyleSheet(QStringLiteral("#loginFieldFrame { background: #292929; border-radius: %1px; }").arg(kHeight / 2));

    QFont f = m_edit->font();
    f.setPixelSize(14);
    m_edit->setFont(f);
    m_edit->setPlaceholderText(hint);
    m_edit->setMaxLength(maxLength);
    m_edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_edit));
    m_edit->setInputMethodHints(Qt::ImhDigitsOnly);
    m_edit->setFrame(false);
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: white; border: none; }"));
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::PlaceholderText, QColor(0xFF787878));
    m_edit->setPalette(palette);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(24, 0, 12, 0);
    row->addWidget(m_edit, 1);
    if (trailing)
        row->addWidget(trailing);
}

void LoginFieldFrame::mousePressEvent(QMouseEvent *event)
{
    m_edit->setFocus(Qt::MouseFocusReason);
    event->accept();
}

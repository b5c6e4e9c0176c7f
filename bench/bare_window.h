#pragma once
// The yardstick of the start-up and memory benches: a bare Qt Widgets window showing the same
// kind of form as the sign-in page (a title, two fields, a check line, a button), nothing else.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace bench {

inline QWidget *newBareWindow()
{
    auto *window = new QWidget;
    window->setStyleSheet(QStringLiteral("background: #191919; color: #f4f4f4;"));
    auto *column = new QVBoxLayout(window);
    column->addStretch();
    auto *title = new QLabel(QStringLiteral("手机号登录"), window);
    QFont font = title->font();
    font.setPixelSize(28);
    title->setFont(font);
    column->addWidget(title, 0, Qt::AlignHCenter);
    for (const char *hint : {"请输入手机号", "请输入验证码"}) {
        auto *field = new QLineEdit(window);
        field->setPlaceholderText(QString::fromUtf8(hint));
        field->setFixedWidth(360);
        column->addWidget(field, 0, Qt::AlignHCenter);
    }
    column->addWidget(new QCheckBox(QStringLiteral("我已阅读并同意服务协议和隐私协议"), window), 0, Qt::AlignHCenter);
    column->addWidget(new QPushButton(QStringLiteral("登录"), window), 0, Qt::AlignHCenter);
    column->addStretch();
    window->resize(1280, 800);
    return window;
}

} // namespace bench

#pragma once

#include <QWidget>

class InkWellIcon;
class QLabel;

// A page title bar: a back arrow that leaves the page and the title centred.
class AiTitleView : public QWidget
{
    Q_OBJECT
public:
    explicit AiTitleView(const QString &title, QWidget *parent = nullptr);

    InkWellIcon *backButton() const { return m_back; }
    QString title() const;

private:
    InkWellIcon *m_back;
    QLabel *m_title;
};

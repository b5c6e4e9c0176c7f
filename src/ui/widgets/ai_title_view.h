#pragma once

#include <QWidget>

class InkWellIcon;
class QLabel;
class QVBoxLayout;

// A page title bar: a back arrow that leaves the page and the title centred.
class AiTitleView : public QWidget
{
    Q_OBJECT
public:
    explicit AiTitleView(const QString &title, QWidget *parent = nullptr);

    // Lays `page` out as a column on the left menu's ground under a title bar; the page
    // adds its content to the column returned.
    static QVBoxLayout *titledPage(QWidget *page, const QString &title);

    InkWellIcon *backButton() const { return m_back; }
    QString title() const;

private:
    InkWellIcon *m_back;
    QLabel *m_title;
};

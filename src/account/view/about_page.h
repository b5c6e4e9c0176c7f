#pragma once

#include <QWidget>

class QLabel;

// The About page, route "/about_page": logo, name and version.
class AboutPage : public QWidget
{
    Q_OBJECT
public:
    explicit AboutPage(QWidget *parent = nullptr);

    QLabel *versionLabel() const { return m_version; }

private:
    QLabel *m_version;
};

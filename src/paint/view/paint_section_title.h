#pragma once

#include <QLabel>
#include <QWidget>

// A small help icon whose explanation shows above or below it while the pointer rests on it.
class PaintHelpIcon : public QLabel
{
    Q_OBJECT
public:
    enum class Side { above, below };

    PaintHelpIcon(const QString &help, Side side, QWidget *parent = nullptr);

    const QString &help() const { return m_help; }
    // Shows the explanation where the icon wants it.
    void showHelp();

protected:
    bool event(QEvent *event) override;

private:
    QString m_help;
    Side m_side;
};

// The grey title of an editor section, with a help icon when `help` is given; the title
// then shows the same explanation.
class PaintSectionTitle : public QWidget
{
    Q_OBJECT
public:
    explicit PaintSectionTitle(const QString &title, const QString &help = {},
                               PaintHelpIcon::Side side = PaintHelpIcon::Side::above, QWidget *parent = nullptr);

    QLabel *label() const { return m_label; }
    PaintHelpIcon *helpIcon() const { return m_help; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_label;
    PaintHelpIcon *m_help = nullptr;
};

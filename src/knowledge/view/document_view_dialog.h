#pragma once

#include <QWidget>

class InkWellIcon;

// "查看" of a document: the PDF or text viewer for its address, in a dialog of 80 % of the
// window with a close icon; an address of any other kind shows only the close icon.
class DocumentViewDialog : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { pdf, txt, none };

    DocumentViewDialog(const QString &fileUrl, QSize windowSize, QWidget *parent = nullptr);

    // ".pdf" anywhere in the address, ignoring case, wins over ".txt".
    static Kind kindOf(const QString &fileUrl);
    // Opens over the page on top, sized by the window `windowSize`.
    static void show(const QString &fileUrl, QSize windowSize);

    QWidget *viewer() const { return m_viewer; }
    InkWellIcon *closeIcon() const { return m_close; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_viewer = nullptr;
    InkWellIcon *m_close;
};

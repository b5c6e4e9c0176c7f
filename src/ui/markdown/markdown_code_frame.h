#pragma once

#include <QWidget>

#include <functional>

class QHBoxLayout;

// The dark frame of a code block: a header row, right-aligned, ending with "复制" (copies
// the code as written), above the code box.
class MarkdownCodeFrame : public QWidget
{
    Q_OBJECT
public:
    MarkdownCodeFrame(QWidget *codeView, const QString &code, QWidget *parent = nullptr);

    const QString &code() const { return m_code; }
    QWidget *codeView() const { return m_codeView; }
    QWidget *copyButton() const { return m_copy; }

    // The header's icon-and-label button, as the frame draws it.
    static QWidget *headerButton(char16_t icon, const QString &label, std::function<void()> onTap);

protected:
    // Puts `button` before the copy button, 15 apart.
    void addHeaderButton(QWidget *button);
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_code;
    QWidget *m_codeView;
    QWidget *m_copy;
    QHBoxLayout *m_header;
};

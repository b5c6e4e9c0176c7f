#pragma once

#include <QMargins>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QTextEdit;
class InkWellIcon;

struct AiInputOptions {
    int maxLength = -1; // -1: no limit
    bool isNeedClearIcon = false;
    QMargins contentPadding{16, 16, 16, 16};
};

// A labelled text field: one line when maxLines is 1, several otherwise. The limit of
// maxLength holds for typing and pasting alike; the multi-line field takes plain text only
// and keeps a line height of 1.5 on every paragraph.
class AiInputView : public QWidget
{
    Q_OBJECT
public:
    AiInputView(const QString &title, int maxLines, const QString &text, const QString &hintText,
                std::function<void(const QString &)> onChanged, AiInputOptions options = {},
                QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    QWidget *field() const;
    QLineEdit *lineEdit() const { return m_line; }
    QTextEdit *textEdit() const { return m_multi; }
    InkWellIcon *clearIcon() const { return m_clear; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _enforceMaxLength(int position, int added);
    void _applyLineHeight(int from, int to);
    int _heightOfLines(const QFont &font, qreal documentMargin) const;
    void _applyStyle(bool focused);
    void _notify();

    std::function<void(const QString &)> m_onChanged;
    AiInputOptions m_options;
    int m_maxLines;
    QLineEdit *m_line = nullptr;
    QTextEdit *m_multi = nullptr;
    InkWellIcon *m_clear = nullptr;
    bool m_programmatic = false;
    bool m_formatting = false;
};

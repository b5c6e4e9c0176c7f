#pragma once

#include <QWidget>

#include <functional>

class QPlainTextEdit;

// "输入自定义zoom": the prompt with its zoom value, edited before a custom zoom is sent.
class PaintCustomZoomDialog : public QWidget
{
    Q_OBJECT
public:
    PaintCustomZoomDialog(const QString &text, std::function<void(const QString &prompt)> onConfirm,
                          QWidget *parent = nullptr);
    // Opens the dialog over the page on top; `onConfirm` gets the whole field text.
    static PaintCustomZoomDialog *show(const QString &text, std::function<void(const QString &prompt)> onConfirm);

    QPlainTextEdit *field() const { return m_field; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPlainTextEdit *m_field;
    std::function<void(const QString &)> m_onConfirm;
};

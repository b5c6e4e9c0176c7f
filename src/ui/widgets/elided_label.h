#pragma once

#include <QLabel>

// A one-line plain-text label that cuts its text with an ellipsis to fit its width; its tool
// tip and its accessible name are the whole text.
class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text = {}, QWidget *parent = nullptr);

    void setFullText(const QString &text);
    const QString &fullText() const { return m_full; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void _elide();

    QString m_full;
};

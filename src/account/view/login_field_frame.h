#pragma once

#include <QFrame>

class QLineEdit;

// The rounded frame of a sign-in box: a digits-only line edit and an optional widget at
// its right end. A press anywhere else on the frame focuses the box.
class LoginFieldFrame : public QFrame
{
    Q_OBJECT
public:
    LoginFieldFrame(const QString &hint, int maxLength, QWidget *trailing = nullptr, QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return m_edit; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QLineEdit *m_edit;
};

#pragma once

#include <QWidget>

#include <functional>

// The confirmation box: a warning icon with the question, "取消" and "确定".
// "确定" runs onConfirm only (the caller closes the dialog); "取消" runs onCancel if
// given, then closes the dialog.
class KavriCommonDialog : public QWidget
{
    Q_OBJECT
public:
    KavriCommonDialog(std::function<void()> onConfirm, std::function<void()> onCancel, const QString &message,
                      QWidget *parent = nullptr);

    // Shows a new dialog over the page on top.
    static KavriCommonDialog *show(const QString &message, std::function<void()> onConfirm,
                                   std::function<void()> onCancel = {});

protected:
    KavriCommonDialog(std::function<void()> onConfirm, std::function<void()> onCancel, const QString &message,
                      const QString &shownText, int height, QWidget *parent);
    void paintEvent(QPaintEvent *event) override;
    // Closes whatever holds the box once "取消" has run.
    virtual void closeHolder();

    std::function<void()> onConfirm;
    std::function<void()> onCancel;
    QString message;
};

// The same box without a dialog frame, for a popup menu entry: as wide as its place,
// 116 high, always asking "是否确认删除？"; "取消" closes the popup it sits in.
class KavriCommonAiDialogView : public KavriCommonDialog
{
    Q_OBJECT
public:
    KavriCommonAiDialogView(std::function<void()> onConfirm, std::function<void()> onCancel, const QString &message,
                            QWidget *parent = nullptr);

protected:
    void closeHolder() override;
};

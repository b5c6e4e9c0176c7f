#pragma once

#include <QWidget>

#include <functional>

// Wraps a list: shows it only while neither flag is set; on a network error a
// "网络异常，请重新刷新" block with a "刷新" button; while loading an empty layer that hides
// the list and takes the clicks.
class KavriErrorView : public QWidget
{
    Q_OBJECT
public:
    KavriErrorView(QWidget *child, bool isNetError, bool isLoading, std::function<void()> onRefresh,
                   QWidget *parent = nullptr);

    void setNetError(bool isNetError);
    void setLoading(bool isLoading);
    bool isNetError() const { return m_isNetError; }
    bool isLoading() const { return m_isLoading; }

    QWidget *child() const { return m_child; }
    QWidget *errorBlock() const { return m_errorBlock; }
    QWidget *loadingLayer() const { return m_loadingLayer; }

private:
    void sync();

    QWidget *m_child;
    QWidget *m_errorBlock;
    QWidget *m_loadingLayer;
    bool m_isNetError;
    bool m_isLoading;
    std::function<void()> m_onRefresh;
};

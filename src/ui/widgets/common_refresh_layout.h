#pragma once

#include <QWidget>

#include <functional>

class QAbstractScrollArea;
class QVariantAnimation;

// A scrolling list with load-more at its end and a footer that shows the load state.
// onLoad may run several times while the end is reached; the caller ignores calls
// while its own load runs and calls reset() once its list has changed.
class CommonRefreshLayout : public QWidget
{
    Q_OBJECT
public:
    enum class LoadState { idle, canLoading, loading };

    CommonRefreshLayout(QAbstractScrollArea *child, bool enableLoad, std::function<void()> onLoad,
                        QWidget *parent = nullptr);

    void setEnableLoad(bool enableLoad);
    bool enableLoad() const { return m_enableLoad; }
    LoadState loadState() const { return m_state; }
    QString footerText() const;
    // Back to the idle footer (the list was rebuilt).
    void reset();
    QAbstractScrollArea *child() const { return m_child; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Footer;
    void setState(LoadState state);
    void _onScroll(int value);
    void _load();

    QAbstractScrollArea *m_child;
    bool m_enableLoad;
    std::function<void()> m_onLoad;
    LoadState m_state = LoadState::idle;
    Footer *m_footer;
};

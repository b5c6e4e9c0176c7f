/*
 * Stacks a child widget, a network-error block with a refresh button, and a transparent loading
 * layer in one grid cell. sync shows or hides the three layers from the two flags, and each setter
 * calls it right away. The refresh button only runs the caller's callback. The caller must then
 * set the flags to change what is shown.
 */
#include "ui/shell/kavri_error_view.h"

#include "base/error_zone.h"
#include "ui/widgets/new_ai_btn_view.h"

#include <QLabel>
#include <QGridLayout>
#include <QVBoxLayout>

KavriErrorView::KavriErrorView(QWidget *child, bool isNetError, bool isLoading, std::function<void()> onRefresh,
                               QWidget *parent)
    : QWidget(parent), m_child(child), m_isNetError(isNetError), m_isLoading(isLoading),
      m_onRefresh(std::move(onRefresh))
{
    // Three layers in one cell.
    auto *layers = new QGridLayout(this);
    // Zero margins let all three layers cover exactly the view's area.
    layers->setContentsMargins(0, 0, 0, 0);

    m_errorBlock = new QWidget(this);
    auto *column = new QVBoxLayout(m_errorBlock);
    column->setSpacing(10);
    column->addStretch();
    auto *text = new QLabel(QStringLiteral("网络异常，请重新刷新"), m_errorBlock);
    text->setStyleSheet(QStringLiteral("color: white; font-size: 18px;"));
    column->addWidget(text, 0, Qt::AlignHCenter);
    // The refresh callback runs inside ErrorZone, and the button leaves the view's state
    // unchanged.
    auto *refresh = new NewAiBtnView([this] {
        if (m_onRefresh)
            ErrorZone::run(m_onRefresh);
    }, QStringLiteral("刷新"), 40, NewAiBtnView::style(14, true), true, NewAiBtnView::kEnableColor, m_errorBlock);
    refresh->setObjectName(QStringLiteral("refresh"));
    refresh->setFixedWidth(140);
    column->addWidget(refresh, 0, Qt::AlignHCenter);
    column->addStretch();

    // Transparent, but it covers the area and takes the clicks.
    m_loadingLayer = new QWidget(this);
    // No system background is painted, so the layer stays see-through while it still receives
    // mouse events.
    m_loadingLayer->setAttribute(Qt::WA_NoSystemBackground);

    // All three layers share cell (0,0). sync decides which ones are shown and in what order.
    layers->addWidget(child, 0, 0);
    layers->addWidget(m_errorBlock, 0, 0);
    layers->addWidget(m_loadingLayer, 0, 0);
    sync();
}

void KavriErrorView::setNetError(bool isNetError)
{
    m_isNetError = isNetError;
    sync();
}

void KavriErrorView::setLoading(bool isLoading)
{
    m_isLoading = isLoading;
    sync();
}

void KavriErrorView::sync()
{
    // The child is hidden while there is an error or loading is on. Error and loading can be shown
    // together.
    m_child->setVisible(!m_isNetError && !m_isLoading);
    m_errorBlock->setVisible(m_isNetError);
    m_loadingLayer->setVisible(m_isLoading);
    // The loading layer is raised last, so with both flags set it covers the error block and
    // catches presses on its refresh button.
    m_errorBlock->raise();
    m_loadingLayer->raise();
}

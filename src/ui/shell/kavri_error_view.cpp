#include "ui/shell/kavri_error_view.h"

#include "base/error_zone.h"

#include <QLabel>
#include <QPushButton>
#include <QGridLayout>
#include <QVBoxLayout>

KavriErrorView::KavriErrorView(QWidget *child, bool isNetError, bool isLoading, std::function<void()> onRefresh,
                               QWidget *parent)
    : QWidget(parent), m_child(child), m_isNetError(isNetError), m_isLoading(isLoading),
      m_onRefresh(std::move(onRefresh))
{
    // Three layers in one cell.
    auto *layers = new QGridLayout(this);
    layers->setContentsMargins(0, 0, 0, 0);

    m_errorBlock = new QWidget(this);
    auto *column = new QVBoxLayout(m_errorBlock);
    column->setSpacing(10);
    column->addStretch();
    auto *text = new QLabel(QStringLiteral("网络异常，请重新刷新"), m_errorBlock);
    text->setStyleSheet(QStringLiteral("color: white; font-size: 18px;"));
    column->addWidget(text, 0, Qt::AlignHCenter);
    // TEMPORARY until the shared pill button lands: same look as the pill (140 x 40, #0257F6).
    auto *refresh = new QPushButton(QStringLiteral("刷新"), m_errorBlock);
    refresh->setObjectName(QStringLiteral("refresh"));
    refresh->setFixedSize(140, 40);
    refresh->setCursor(Qt::PointingHandCursor);
    refresh->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; font-size: 14px; font-weight: bold; border: none; border-radius: 20px;"
        " background: #0257F6; } QPushButton:hover { background: #073963; }"));
    connect(refresh, &QPushButton::clicked, this, [this] {
        if (m_onRefresh)
            ErrorZone::run(m_onRefresh);
    });
    column->addWidget(refresh, 0, Qt::AlignHCenter);
    column->addStretch();

    // Transparent, but it covers the area and takes the clicks.
    m_loadingLayer = new QWidget(this);
    m_loadingLayer->setAttribute(Qt::WA_NoSystemBackground);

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
    m_child->setVisible(!m_isNetError && !m_isLoading);
    m_errorBlock->setVisible(m_isNetError);
    m_loadingLayer->setVisible(m_isLoading);
    m_errorBlock->raise();
    m_loadingLayer->raise();
}

/*
 * Lists the user's past feedback inside an error view, which shows loading, a network failure with
 * a retry button, or the list. The state and the rows are recomputed from the controller's
 * loadFailed flag and history list whenever either one changes. Each row shows the signed-in
 * user's avatar and nickname, then the entry's time, text and images. Tapping a row opens the
 * detail page with that entry as the route argument. With no registered controller, only the error
 * view is built and nothing listens.
 */
#include "account/view/feedback_history_page.h"

#include "account/feedback_history_controller.h"
#include "account/view/feedback_texts.h"
#include "base/navigator.h"
#include "base/registry.h"
#include "config/app_setting_model.h"
#include "ui/shell/kavri_error_view.h"
#include "ui/widgets/ai_title_view.h"
#include "ui/widgets/centred_column.h"
#include "ui/widgets/clear_layout.h"
#include "ui/widgets/common_image_view.h"
#include "ui/widgets/ink_well.h"
#include "ui/widgets/square_grid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int kBodyWidth = 1000;
constexpr int kAvatarSide = 30;
constexpr int kGridColumns = 4;
constexpr int kGridGap = 10;
const QString kDefaultAvatar = QStringLiteral("assets/images/default_avater.jpg");

// A rounded dark box that opens the entry's detail when tapped anywhere.
class HistoryRow : public InkWell
{
public:
    HistoryRow(const FeedbackModelEntity &entry, const UserInfoModel2 *profile, QWidget *parent)
        : InkWell([entry] { nav().toNamed(QStringLiteral("/feed_back_detail"), QVariant::fromValue(entry)); }, parent)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 16, 16, 16);
        row->setSpacing(12);
        row->addWidget(avatar(profile), 0, Qt::AlignTop);

        auto *column = new QVBoxLayout;
        column->setSpacing(10);
        auto *top = new QHBoxLayout;
        top->addWidget(text(profile ? profile->nickname.value_or(QString()) : QString(), 14, "#f4f4f4"), 1);
        top->addWidget(text(entry.createTime, 12, "#aaaaaa"));
        column->addLayout(top);
        QLabel *content = text(entry.content, 14, "#dddddd");
        content->setWordWrap(true);
        column->addWidget(content);
        if (const auto images = entry.getImageList()) {
            auto *grid = new SquareGrid(kGridColumns, kGridGap, this);
            std::vector<QWidget *> cells;
            for (const QString &url : *images) {
                CommonImageOptions options;
                options.cornerRadius = 8;
                // An empty address keeps its grid slot as a blank widget.
                cells.push_back(url.isEmpty() ? new QWidget : new CommonImageView(url, options));
            }
            grid->setCells(cells);
            column->addWidget(grid);
        }
        row->addLayout(column, 1);
    }

protected:
    // The row paints its own rounded background, lighter while the pointer is over it.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(isHovered() ? QColor(0xFF2E2E2E) : QColor(0xFF262626));
        p.drawRoundedRect(QRectF(rect()), 12, 12);
    }

private:
    QLabel *text(const QString &value, int pixelSize, const char *color)
    {
        auto *label = new QLabel(value, this);
        label->setTextFormat(Qt::PlainText);
        label->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; background: transparent;")
                                 .arg(QLatin1String(color))
                                 .arg(pixelSize));
        return label;
    }

    // The signed-in user's avatar, or the default one when there is none or it fails to load.
    QWidget *avatar(const UserInfoModel2 *profile)
    {
        // With no profile or no avatar address, the default image is shown directly; otherwise the
        // default image is used only if the address fails to load.
        const QString url = profile ? profile->avatarUrl.value_or(QString()) : QString();
        CommonImageOptions options;
        options.width = kAvatarSide;
        options.height = kAvatarSide;
        options.isCircle = true;
        // The copy is taken before errorWidget is set, so the fallback image has no error widget
        // of its own.
        CommonImageOptions fallback = options;
        if (!url.isEmpty())
            options.errorWidget = new CommonImageView(kDefaultAvatar, fallback);
        return new CommonImageView(url.isEmpty() ? kDefaultAvatar : url, options, this);
    }
};
} // namespace

FeedbackHistoryPage::FeedbackHistoryPage(QWidget *parent)
    : QWidget(parent), m_controller(Registry::find<FeedbackHistoryController>())
{
    QVBoxLayout *page = AiTitleView::titledPage(this, QStringLiteral("反馈历史"));
    m_list = new CentredColumn(kBodyWidth);
    m_list->column()->setSpacing(12);
    m_errorView = new KavriErrorView(m_list, false, true, [c = m_controller] {
        if (c)
            c->getFeedbackList();
    }, this);
    page->addWidget(m_errorView, 1);
    page->addSpacing(30);
    FeedbackHistoryController *c = m_controller;
    if (!c)
        return;
    _showState();
    _showRows();
    c->loadFailed.listen(m_errorView, [this] { _showState(); });
    c->historyList.listen(m_list, [this] {
        _showState();
        _showRows();
    });
}

void FeedbackHistoryPage::_showState()
{
    FeedbackHistoryController *c = m_controller;
    m_errorView->setNetError(c->loadFailed());
    // A flagged failure takes precedence: loading shows only while the list is empty and no
    // failure is flagged.
    m_errorView->setLoading(c->historyList.isEmpty() && !c->loadFailed());
}

void FeedbackHistoryPage::_showRows()
{
    FeedbackHistoryController *c = m_controller;
    QVBoxLayout *column = m_list->column();
    // Old rows are cleared before the new ones are added; the stretch added at the end keeps the
    // rows at the top.
    clearLayout(column);
    m_rows.clear();
    // The profile is fetched once per rebuild and held here while rows are built. Each row reads
    // it only inside its constructor.
    const auto profile = c->appSetting ? c->appSetting->userInfo2() : nullptr;
    for (const FeedbackModelEntity &entry : c->historyList) {
        if (!m_rows.empty())
            column->addWidget(FeedbackTexts::divider());
        // addWidget reparents the row into the column.
        auto *row = new HistoryRow(entry, profile.get(), nullptr);
        column->addWidget(row);
        m_rows.push_back(row);
    }
    column->addStretch(1);
}

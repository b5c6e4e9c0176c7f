/*
 * Builds the route table. Each route pairs a path with a builder for its page and, for ten of the
 * fifteen routes, a binding that registers the page's controller lazily. page<Page>() ignores the
 * route argument and builds through makePage. The file-preview page and the feedback detail page
 * are built directly from the argument. registerPageClasses adds the pages that are pushed by
 * class name.
 */
#include "app/app_pages.h"

#include "account/about_controller.h"
#include "account/egg_page_controller.h"
#include "account/feed_back_controller.h"
#include "account/feedback_history_controller.h"
#include "account/login_page_controller.h"
#include "account/view/about_page.h"
#include "account/view/egg_page.h"
#include "account/view/feed_back_detail_page.h"
#include "account/view/feed_back_page.h"
#include "account/view/feedback_history_page.h"
#include "account/view/new_login_page.h"
#include "assistant/create_ai_controller.h"
#include "assistant/view/create_ai_page.h"
#include "app/splash_page.h"
#include "base/registry.h"
#include "chat/view/chat_upload_file_preview_page.h"
#include "home/home_controller.h"
#include "home/view/new_pc_home_page.h"
#include "knowledge/dataset_detail_controller.h"
#include "knowledge/file_data_set_edit_controller.h"
#include "knowledge/view/add_data_set_view.h"
#include "knowledge/view/dataset_detail_page_view.h"
#include "knowledge/view/hit_content_test_view.h"
#include "paint/view/new_paint_chat_list_page.h"
#include "paint/view/paint_recommend_detail_page.h"
#include "ui/shared_pages.h"
#include "ui/shell/page_lifecycle.h"

namespace {
template <class Page>
PageRouter::PageBuilder page()
{
    // The argument is dropped, so data pushed with such a route never reaches the page.
    return [](const QVariant &) -> QWidget * { return makePage<Page>(); };
}

template <class C>
std::function<void()> lazy()
{
    // Each binding hands the registry a factory that builds a new C.
    return [] { Registry::lazyPut<C>([] { return new C; }); };
}
} // namespace

std::vector<PageRouter::Route> AppPages::newPcRoutes()
{
    return {
        {QStringLiteral("/home"), page<NewPcHomePage>(), lazy<HomeController>()},
        {QStringLiteral("/login"), page<NewLoginPage>(), lazy<LoginPageController>()},
        {QStringLiteral("/egg"), page<EggPage>(), lazy<EggPageController>()},
        {QStringLiteral("/add_data_set"), page<AddDataSetView>(), lazy<FileDataSetEditController>()},
        {QStringLiteral("/data_set_detail"), page<DatasetDetailPageView>(), lazy<DatasetDetailController>()},
        {QStringLiteral("/chat_upload_file_preview"),
         [](const QVariant &arguments) -> QWidget * { return new ChatUploadFilePreviewPage(arguments.toMap()); }, {}},
        {QStringLiteral("/hit_content_test"), page<HitContentTestView>(), {}},
        {QStringLiteral("/splash_page"), page<SplashPage>(), lazy<SplashController>()},
        {QStringLiteral("/paint_recommend_detail_page"), page<PaintRecommendDetailPage>(), {}},
        {QStringLiteral("/paint_chat_list_page"), page<NewPaintChatListPage>(), {}},
        {QStringLiteral("/feed_back"), page<FeedBackPage>(), lazy<FeedBackController>()},
        {QStringLiteral("/feed_back_history"), page<FeedbackHistoryPage>(), lazy<FeedbackHistoryController>()},
        {QStringLiteral("/feed_back_detail"),
         [](const QVariant &entry) -> QWidget * { return new FeedBackDetailPage(entry); }, {}},
        {QStringLiteral("/create_ai"), page<CreateAiPage>(), lazy<CreateAiController>()},
        {QStringLiteral("/about_page"), page<AboutPage>(), lazy<AboutController>()},
    };
}

void AppPages::registerPageClasses()
{
    // Shared pages first, then this app's own class. PaintRecommendDetailPage can therefore be
    // reached both by route and by class name.
    registerSharedPages();
    PageRouter::registerPageClass(QStringLiteral("PaintRecommendDetailPage"), page<PaintRecommendDetailPage>());
}

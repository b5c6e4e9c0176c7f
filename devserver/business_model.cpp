/*
 * Installs the business server's sign-in, profile, feedback, help, upload and agreement endpoints
 * on top of the shared ModelData. SMS sign-in takes two calls in order: sendSms stores a six-digit
 * code for the phone and passes it to onSmsSent, then login/byCode consumes that code and returns
 * a session token from openSession. Feedback images and problem images are stored as paths and
 * turned into full URLs only when they are listed.
 */
#include "devserver/business_model.h"

#include "devserver/dev_server.h"
#include "devserver/draw_images.h"
#include "devserver/model_call.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cstdio>

namespace devserver {
namespace {
// Matches eleven digits starting with 1; the anchors forbid anything before or after.
const QRegularExpression kPhone(QStringLiteral("^1\\d{10}$"));

// Rejects the request unless the field equals the single value this server accepts, e.g. "type"
// must be "2".
void expect(const Fields &b, const char *key, const char *value)
{
    if (b.text(key) != QLatin1String(value))
        throw Rejected{kBadRequest, QStringLiteral("参数 %1 应为 \"%2\"").arg(QLatin1String(key), QLatin1String(value))};
}

// Keeps the first three and last four characters: "13812345678" becomes "138****5678".
QString masked(const QString &phone) { return phone.left(3) + QStringLiteral("****") + phone.right(4); }

// The agreement pages: the app opens "/h5/#/content?titleType=1" (privacy) and "=2" (terms).
QByteArray agreementPage()
{
    // The page's script shows the section named by titleType in the URL hash, falls back to the
    // terms section when titleType is absent, and runs again on each hash change.
    return QByteArrayLiteral(R"html(<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>协议</title>
<style>
body{font-family:"PingFang SC","Microsoft YaHei",sans-serif;margin:0;background:#fff;color:#222;line-height:1.8}
main{max-width:760px;margin:0 auto;padding:24px 28px}h1{font-size:22px;text-align:center}h2{font-size:16px;margin-top:24px}
section{display:none}section.shown{display:block}p.date{color:#888;text-align:center}
</style></head><body><main>
<section id="t1"><h1>隐私协议</h1><p class="date">更新日期：2026年1月1日</p>
<p>索维（以下简称“我们”）非常重视你的个人信息保护。本协议说明我们如何收集、使用和保护你的信息。</p>
<h2>一、我们收集的信息</h2><p>为完成登录，我们会收集你的手机号码；为提供对话、知识库和绘画服务，我们会保存你主动提交的内容。</p>
<h2>二、信息的使用</h2><p>你的信息仅用于提供和改进服务，不会出售给任何第三方。</p>
<h2>三、信息的保护</h2><p>我们采用加密传输和访问控制保护你的信息。你可以随时在应用内删除你的对话、知识库和绘画记录。</p>
<h2>四、联系我们</h2><p>如有疑问，可通过“帮助与反馈”联系我们。</p></section>
<section id="t2"><h1>服务协议</h1><p class="date">更新日期：2026年1月1日</p>
<p>欢迎使用索维。在使用本服务前，请仔细阅读本协议。你登录即表示同意本协议的全部内容。</p>
<h2>一、服务内容</h2><p>我们为你提供 AI 助手对话、知识库问答、图像生成等服务。</p>
<h2>二、用户责任</h2><p>你应遵守法律法规，不得利用本服务生成或传播违法、侵权内容。</p>
<h2>三、内容说明</h2><p>AI 生成的内容仅供参考，请你自行判断其准确性。</p>
<h2>四、协议变更</h2><p>我们可能适时修订本协议，修订后的协议将在应用内公布。</p></section>
</main><script>
function show(){var m=/titleType=(\d+)/.exec(location.hash);var t=m?m[1]:'2';
document.querySelectorAll('section').forEach(function(s){s.className=s.id==='t'+t?'shown':'';});
var h=document.querySelector('section.shown h1');if(h)document.title=h.textContent;}
window.addEventListener('hashchange',show);show();
</script></body></html>
)html");
}
} // namespace

BusinessModel::BusinessModel(ModelData &data) : m_data(data)
{
    onSmsSent = [](const QString &phone, const QString &code) {
        // The default handler prints the masked phone and the code, then flushes so the line
        // appears immediately.
        std::printf("sorvel-devserver: SMS code for %s: %s\n", qPrintable(masked(phone)), qPrintable(code));
        std::fflush(stdout);
    };
}

void BusinessModel::install(DevServer &business)
{
    const auto Bare = AuthForm::Bare;

    endpoint(business, m_data, "POST", "/api/app/sms/sendSms", AuthForm::None, [this](Call &call) -> Json {
        const Fields b = call.body();
        const QString phone = b.text("phone");
        expect(b, "type", "2");
        expect(b, "region", "1");
        expect(b, "regionCode", "86");
        expect(b, "encryptionStatus", "0");
        if (!kPhone.match(phone).hasMatch())
            throw Rejected{kBadRequest, QStringLiteral("手机号格式不正确")};
        // bounded gives 0 to 999999, which is padded to six digits: 4821 becomes "004821".
        const QString code = QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1'000'000), 6, 10, QLatin1Char('0'));
        // A second request for the same phone replaces the earlier code.
        m_data.smsCodes.insert(phone, code);
        onSmsSent(phone, code);
        return {{"message", 1}};
    });

    endpoint(business, m_data, "POST", "/api/app/account/login/byCode", AuthForm::None, [this](Call &call) -> Json {
        const Fields b = call.body();
        const QString phone = b.text("phone");
        const QString code = b.text("verifyCode");
        const auto sent = m_data.smsCodes.constFind(phone);
        // A missing, empty or different code all fail with the same message.
        if (sent == m_data.smsCodes.constEnd() || code.isEmpty() || *sent != code)
            throw Rejected{kBadRequest, QStringLiteral("验证码错误或已失效")};
        // The code is removed only after a successful sign-in, so a wrong guess leaves it usable.
        m_data.smsCodes.remove(phone); // one use only
        bool created = false;
        const qint64 userId = m_data.userForSignIn(phone, created).id;
        // A newly created user starts with sample drawing tasks.
        if (created)
            addSampleDrawTasks(m_data, userId);
        return {{"id", userId}, {"newRegist", created ? 1 : 0}, {"token", u8(m_data.openSession(userId))}};
    });

    endpoint(business, m_data, "POST", "/api/app/account/outLogin", Bare, [this](Call &call) -> Json {
        // The session is looked up by the raw value of the authorization header.
        m_data.sessions.remove(QString::fromUtf8(call.request().header("authorization").value_or(QByteArray())));
        return Json::object();
    });

    endpoint(business, m_data, "GET", "/api/app/user/getInfo", Bare, [this](Call &call) -> Json {
        const UserRecord *u = m_data.user(call.userId());
        // An empty avatar or birthday becomes JSON null; a non-empty avatar path is turned into a
        // full URL.
        return {{"userType", u->userType},
                {"nickname", u8(u->nickname)},
                {"avatarUrl", u->avatar.isEmpty() ? Json() : Json(u8(call.url(u->avatar)))},
                {"intro", u8(u->intro)},
                {"gender", u->gender},
                {"birthday", u->birthday.isEmpty() ? Json() : Json(u8(u->birthday))},
                {"tel", u8(u->phone)}};
    });

    endpoint(business, m_data, "POST", "/api/app/user/feedback/save", Bare, [this](Call &call) -> Json {
        const Fields b = call.body();
        FeedbackRecord f;
        f.ownerId = call.userId();
        f.content = b.text("content");
        f.imgPath = b.text("imgPath");
        f.contactTel = b.text("contactTel");
        const qint64 type = b.idText("type");
        if (f.content.isEmpty())
            throw Rejected{kBadRequest, QStringLiteral("反馈内容不能为空")};
        // The type must be 0, 1 or 2. contactTel may be empty, but otherwise it must match the
        // phone pattern.
        if (type < 0 || type > 2)
            throw Rejected{kBadRequest, QStringLiteral("反馈类型只能是 0、1、2")};
        if (!f.contactTel.isEmpty() && !kPhone.match(f.contactTel).hasMatch())
            throw Rejected{kBadRequest, QStringLiteral("联系方式格式不正确")};
        f.type = type;
        f.createTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        m_data.feedback.push_back(f);
        return Json::object();
    });

    endpoint(business, m_data, "GET", "/api/app/user/feedback/userFeedbackList", Bare, [this](Call &call) -> Json {
        Json records = Json::array();
        // Walking the list backwards puts the newest feedback first; only the caller's own entries
        // are kept.
        for (auto it = m_data.feedback.rbegin(); it != m_data.feedback.rend(); ++it) {
            if (it->ownerId != call.userId())
                continue;
            // Images are stored as one "||"-joined string. Paths under "/media/" become full URLs;
            // any other entry passes through unchanged.
            QStringList images = it->imgPath.isEmpty() ? QStringList() : it->imgPath.split(QStringLiteral("||"));
            for (QString &image : images) {
                if (image.startsWith(QLatin1String("/media/")))
                    image = call.url(image);
            }
            const auto orNull = [](const QString &t) { return t.isEmpty() ? Json() : Json(u8(t)); };
            records.push_back({{"content", u8(it->content)}, {"imgPath", u8(images.join(QStringLiteral("||")))},
                               {"contactTel", u8(it->contactTel)}, {"type", it->type}, {"createTime", u8(it->createTime)},
                               {"replyContent", orNull(it->replyContent)}, {"replyTime", orNull(it->replyTime)}});
        }
        // Without query values, the result is page 1 with up to 100 records.
        return pageOf(records, call.optQueryInt("pageNum").value_or(1), call.optQueryInt("pageSize").value_or(100));
    });

    endpoint(business, m_data, "GET", "/api/app/user/common/problem/list", Bare, [this](Call &call) -> Json {
        Json records = Json::array();
        for (const ProblemRecord &p : m_data.problems) {
            QString content = p.content;
            if (!p.imagePath.isEmpty())
                content.replace(QStringLiteral("{image}"), call.url(p.imagePath).toHtmlEscaped());
            records.push_back({{"id", u8(p.id)}, {"title", u8(p.title)}, {"type", 1}, {"createTime", u8(p.createTime)},
                               {"content", u8(content)}, {"solved", p.solved}, {"unsolved", p.unsolved}});
        }
        return pageOf(records, call.optQueryInt("pageNum").value_or(1), call.optQueryInt("pageSize").value_or(100));
    });

    endpoint(business, m_data, "POST", "/api/app/common/upload", Bare, [this](Call &call) -> Json {
        const FormPart &file = call.filePart();
        // Only the base name of the sent file name is kept, so any directories are dropped.
        const QString name = QFileInfo(file.fileName).fileName();
        const QString ext = QFileInfo(name).suffix().toLower();
        static const QStringList images{"jpg", "jpeg", "png", "gif", "webp", "bmp"};
        if (!images.contains(ext))
            throw Rejected{kBadRequest, QStringLiteral("只能上传图片")};
        // 10'485'760 bytes is 10 MiB. The extension check has already run at this point.
        if (file.data.size() > 10'485'760)
            throw Rejected{kBadRequest, QStringLiteral("图片不能超过10MB")};
        // The content type is "image/" plus the extension, with "jpg" written as "jpeg".
        const QString path = m_data.addFile(name, "image/" + (ext == "jpg" ? QByteArray("jpeg") : ext.toLatin1()), file.data);
        // The id is the third '/'-separated part of the stored path: "/a/b/c" gives "b".
        return {{"bytes", qint64(file.data.size())}, {"created_at", QDateTime::currentSecsSinceEpoch()},
                {"filename", u8(name)}, {"id", u8(path.section('/', 2, 2))}, {"object", "file"}, {"url", u8(call.url(path))}};
    });

    // One page holds both agreements, and three paths lead to it.
    const auto page = [](const DevRequest &) { return Reply::raw(200, "text/html; charset=utf-8", agreementPage()); };
    business.route("GET", QStringLiteral("/h5/"), page);
    business.route("GET", QStringLiteral("/h5"), page);
    business.route("GET", QStringLiteral("/h5/index.html"), page);
    installFiles(business, m_data);
}
} // namespace devserver

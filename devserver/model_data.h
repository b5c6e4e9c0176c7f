#pragma once

#include "devserver/dev_request.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace devserver {

struct UserRecord {
    qint64 id = 0;
    QString phone;
    QString nickname;
    QString avatar; // path of a served file
    QString intro;
    QString birthday;
    qint64 gender = 0;
    qint64 userType = 1;
};

struct AssistantRecord {
    qint64 id = 0;
    std::optional<qint64> categoryId;
    qint64 ownerId = 0; // 0: official, for everyone
    QString name;
    QString avatar; // path of a served file
    QString briefIntro;
    QString prompt;
    QString intro;
    QString buttonRedirectUrl;
    qint64 dialogueMode = 1;
    qint64 replyStyle = 1;
    qint64 replyLanguage = 1;
    qint64 replyDiversity = 1;
    bool isOfficial = false;
    bool canUploadFile = false;
    bool canUseRealtimeVoice = false;
    std::vector<qint64> datasets;
    qint64 draftOf = 0; // the published assistant of a draft
    bool hasUnpublishedChanges = false;
    bool thinks = false; // replies open with a thinking part
};

struct CategoryRecord {
    qint64 id = 0;
    QString name;
    QString description;
    qint64 order = 0;
    qint64 type = 1;
    std::vector<qint64> assistantIds;
};

struct MessageRecord {
    qint64 id = 0;
    qint64 sender = 1; // 1 the user, 2 the assistant
    QString content;
    bool isStopped = false;
    bool isViolation = false;
    QDateTime createdAt;
    Json reference = Json::array();
    Json uploadFiles = Json::array();
};

struct ChatRecord {
    qint64 id = 0;
    qint64 assistantId = 0;
    qint64 ownerId = 0;
    QString title;
    QDateTime createdAt;
    bool preview = false;
    std::vector<MessageRecord> messages; // oldest first
    // The reply being streamed: its message id, and whether a stop was asked for.
    qint64 streamingMsgId = 0;
    bool stopAsked = false;
};

// A served file: the documents of references, uploads, avatars and generated images.
struct FileRecord {
    QString name;
    QByteArray contentType;
    QByteArray bytes;
    std::function<QByteArray()> make; // generated on first read (images), then kept in `bytes`
};

// A file attached to a question: its owner and served path.
struct UploadRecord {
    qint64 ownerId = 0;
    QString path;
};

struct DocumentRecord {
    qint64 id = 0;
    qint64 ownerId = 0;
    QString name;
    QString filePath; // served path
    QString text;     // the document's plain text
    QDateTime createdAt;
    qint64 status = 3;           // 3 waiting, 2 processing, 1 done, 0 failed
    std::vector<QString> segments; // set when the document is linked to a knowledge base
    qint64 processingSince = 0;   // ms since the epoch when it was queued; 0: `status` holds
};

struct DatasetRecord {
    qint64 id = 0;
    qint64 ownerId = 0;
    QString name;
    QString description;
    std::vector<qint64> documentIds;
};

struct DrawTaskRecord {
    qint64 id = 0;
    qint64 ownerId = 0;
    QString taskId;
    QString action;
    QString textPrompt;
    QString parameters;
    QString description;
    QString status = QStringLiteral("SUBMITTED");
    QString imagePath;
    QDateTime createdAt;
    qint64 startTime = 0;
    int polls = 0;    // state reads so far
    bool fails = false;
};

struct RecommendWork {
    qint64 id = 0;
    QString title;
    QString imagePath;
    QString prompt;
    QString ratio;
    QString style;
};

struct RecommendCategory {
    qint64 id = 0;
    QString name;
    QString description;
    std::vector<RecommendWork> items;
};

struct FeedbackRecord {
    qint64 ownerId = 0;
    QString content;
    QString imgPath; // addresses joined by "||"; a served path ("/media/...") stands for its address
    QString contactTel;
    qint64 type = 0;
    QString createTime;
    QString replyContent; // the support team's answer, empty until there is one
    QString replyTime;
};

struct ProblemRecord {
    QString id;
    QString title;
    QString content; // HTML; "{image}" stands for the address of `imagePath`
    QString createTime;
    QString imagePath; // a served picture the answer shows, if any
    qint64 solved = 0;   // users it helped
    qint64 unsolved = 0; // users it did not
};

// Everything both servers of the local service know, in memory. One instance per
// service: the two models share its users and sessions.
class ModelData
{
public:
    ModelData();

    // The believable sample data of the local service (users, assistants, conversations,
    // knowledge bases, drawings, recommended works, help).
    void loadSample();

    qint64 nextId() { return m_nextId++; }

    // Sessions: token -> user id; 0 when unknown.
    qint64 userForToken(const QString &token) const { return sessions.value(token, 0); }
    QString openSession(qint64 userId);

    UserRecord *userByPhone(const QString &phone);
    UserRecord *user(qint64 id);
    // The user of `phone`, created on first sign-in.
    UserRecord &userForSignIn(const QString &phone, bool &created);

    AssistantRecord *assistant(qint64 id);
    ChatRecord *chat(qint64 id);
    DatasetRecord *dataset(qint64 id);
    DocumentRecord *document(qint64 id);
    DrawTaskRecord *drawTask(const QString &taskId);

    // Serves `bytes` under "/media/<name>"; gives that path.
    QString addFile(const QString &name, const QByteArray &contentType, const QByteArray &bytes);
    // A PNG made by makePng(width, height, seed) when first read.
    QString addImage(const QString &name, int width, int height, quint32 seed);
    // The bytes of a served file; nullptr when there is none at `path`.
    const FileRecord *file(const QString &path);

    std::vector<UserRecord> users;
    QHash<QString, qint64> sessions;
    QHash<QString, QString> smsCodes; // phone -> the code last sent
    std::vector<AssistantRecord> assistants;
    std::vector<CategoryRecord> categories;
    std::map<qint64, std::vector<qint64>> attached; // user -> accessed assistants, in order
    std::vector<ChatRecord> chats;
    std::map<QString, FileRecord> files; // served path -> file
    std::map<qint64, UploadRecord> uploads; // chat attachments by id
    std::vector<DocumentRecord> documents;
    std::vector<DatasetRecord> datasets;
    std::vector<DrawTaskRecord> drawTasks;
    std::vector<RecommendCategory> recommends;
    std::vector<FeedbackRecord> feedback;
    std::vector<ProblemRecord> problems;

    // The phone number of the sample user, and the served paths of the sample documents.
    static constexpr const char *kSamplePhone = "13800138000";
    QString guidePdf;
    QString notesTxt;
    QString faqHtml;

private:
    qint64 m_nextId = 10'000;
    quint64 m_tokenSeq = 0;
};

// The time text of replies, "yyyy-MM-ddTHH:mm:ss".
QString timeText(const QDateTime &t);
} // namespace devserver

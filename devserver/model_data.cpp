/*
 * Holds the in-memory state behind both servers. Lookups scan vectors linearly and return pointers
 * to the first match. Every id comes from a single counter starting at 10000. Sessions map random
 * hashed tokens to user ids, and served files are kept by path, with images generated on their
 * first read.
 */
#include "devserver/model_data.h"

#include "devserver/sample_files.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace devserver {
namespace {
// The returned pointer stays valid only until the vector grows, since push_back may reallocate.
template <class T, class Pred>
T *findIn(std::vector<T> &items, Pred pred)
{
    for (T &item : items) {
        if (pred(item))
            return &item;
    }
    return nullptr;
}
} // namespace

ModelData::ModelData() = default;

// The text carries no time zone or milliseconds.
QString timeText(const QDateTime &t) { return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")); }

QString ModelData::openSession(qint64 userId)
{
    // Unguessable per process: a random part and a sequence number, hashed.
    const QByteArray seed = QByteArray::number(QRandomGenerator::system()->generate64()) + '-' +
                            QByteArray::number(++m_tokenSeq) + '-' + QByteArray::number(userId);
    // The token is the 64-character hex form of the SHA-256 digest.
    const QString token = QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Sha256).toHex());
    sessions.insert(token, userId);
    return token;
}

UserRecord *ModelData::userByPhone(const QString &phone)
{
    return findIn(users, [&](const UserRecord &u) { return u.phone == phone; });
}

UserRecord *ModelData::user(qint64 id)
{
    return findIn(users, [&](const UserRecord &u) { return u.id == id; });
}

UserRecord &ModelData::userForSignIn(const QString &phone, bool &created)
{
    created = false;
    // An existing user is returned as is, with `created` left false.
    if (UserRecord *u = userByPhone(phone))
        return *u;
    created = true;
    UserRecord u;
    u.id = nextId();
    u.phone = phone;
    // The nickname ends in the phone's last four digits: "13800138000" gives "用户8000".
    u.nickname = QStringLiteral("用户") + phone.right(4);
    users.push_back(u);
    // A new account can use the official assistant from the start.
    attached[u.id] = {1};
    // This reference into `users` becomes invalid after a later push_back.
    return users.back();
}

AssistantRecord *ModelData::assistant(qint64 id)
{
    return findIn(assistants, [&](const AssistantRecord &a) { return a.id == id; });
}

ChatRecord *ModelData::chat(qint64 id)
{
    return findIn(chats, [&](const ChatRecord &c) { return c.id == id; });
}

DatasetRecord *ModelData::dataset(qint64 id)
{
    return findIn(datasets, [&](const DatasetRecord &d) { return d.id == id; });
}

DocumentRecord *ModelData::document(qint64 id)
{
    return findIn(documents, [&](const DocumentRecord &d) { return d.id == id; });
}

DrawTaskRecord *ModelData::drawTask(const QString &taskId)
{
    return findIn(drawTasks, [&](const DrawTaskRecord &t) { return t.taskId == taskId; });
}

QString ModelData::addFile(const QString &name, const QByteArray &contentType, const QByteArray &bytes)
{
    // A fresh folder per file keeps the stored name as the user's file name.
    const QString path = QStringLiteral("/media/%1/%2").arg(nextId()).arg(name);
    files[path] = {name, contentType, bytes};
    return path;
}
QString ModelData::addImage(const QString &name, int width, int height, quint32 seed)
{
    const QString path = addFile(name, "image/png", {});
    // The stored bytes stay empty until the first read calls `make`.
    files[path].make = [width, height, seed] { return makePng(width, height, seed); };
    return path;
}

const FileRecord *ModelData::file(const QString &path)
{
    const auto it = files.find(path);
    if (it == files.end())
        return nullptr;
    // The image is generated once, and `make` is cleared so later reads return the kept bytes.
    if (it->second.make) {
        it->second.bytes = it->second.make();
        it->second.make = nullptr;
    }
    return &it->second;
}
} // namespace devserver

/*
 * Runs the account, sign-in, upload, help and feedback record readers through checkRecordRow from
 * the shared header, and checks how a feedback entry splits its image path. Each readers_data row
 * names a reader and gives JSON input. It also gives the exact compact JSON the reader must write
 * back, or an empty expectation when the reader must refuse the input. The imageList rows set only
 * imgPath on a default FeedbackModelEntity and compare the optional list that getImageList
 * returns.
 */
#include "models/record_table.h"

#include <QTest>

class TestAccountModels : public QObject
{
    Q_OBJECT
private slots:
    void readers_data();
    // Runs once per readers_data row. The QFETCH calls inside checkRecordRow read the columns that
    // addRecordColumns declared, so the _data function must call addRecordColumns before adding
    // rows.
    void readers() { checkRecordRow(); }
    void imageList_data();
    void imageList();
};

void TestAccountModels::readers_data()
{
    addRecordColumns();
    // Output is compared byte for byte, so the expected string fixes the key order. phone is
    // written first although gender came first in the input, and the absent introduction comes out
    // as null.
    addRecordRow("AI-side profile", "UserInfoModel", R"({"gender":1,"birth_date":{"y":1990},"phone":"p"})",
                 R"({"phone":"p","gender":1,"birth_date":{"y":1990},"introduction":null})");
    // This reader checks types strictly: a number sent as text makes the whole record unreadable,
    // as the empty written column shows.
    addRecordRow("AI-side profile with gender as text", "UserInfoModel", R"({"gender":"1"})", "");
    addRecordRow("business profile", "UserInfoModel2", R"({"tel":"t","nickname":"n","userType":2})",
                 R"({"userType":2,"nickname":"n","avatarUrl":null,"intro":null,"gender":null,"birthday":null,"tel":"t"})");
    addRecordRow("business profile with avatar as number", "UserInfoModel2", R"({"avatarUrl":1})", "");

    addRecordRow("sign-in reply", "LoginInfoModel2", R"({"token":"k","newRegist":0,"id":9})",
                 R"({"id":9,"newRegist":0,"token":"k"})");
    // The sign-in reader needs newRegist, an integer id and a non-null token. Dropping newRegist,
    // quoting id or nulling token each fails the read.
    addRecordRow("sign-in reply without newRegist", "LoginInfoModel2", R"({"token":"k","id":9})", "");
    addRecordRow("sign-in reply with id as text", "LoginInfoModel2", R"({"token":"k","newRegist":0,"id":"9"})", "");
    addRecordRow("sign-in reply with null token", "LoginInfoModel2", R"({"token":null,"newRegist":0,"id":9})", "");
    // An absent message is written as null, but a message given as text is rejected.
    addRecordRow("SMS reply", "SendLoginSmsResult", "{}", R"({"message":null})");
    addRecordRow("SMS reply with message as text", "SendLoginSmsResult", R"({"message":"ok"})", "");

    addRecordRow("image upload reply", "ChatFileUploadResult", R"({"url":"u","bytes":10})",
                 R"({"bytes":10,"created_at":null,"filename":null,"id":null,"object":null,"url":"u"})");
    addRecordRow("image upload reply with id as number", "ChatFileUploadResult", R"({"id":3})", "");

    // Help and feedback entries convert what they can and keep the defaults otherwise.
    addRecordRow("help entry defaults", "ProblemModelEntity", "{}",
                 R"({"id":"","title":"","type":0,"createTime":"","content":"","solved":0,"unsolved":0})");
    // Traced: the numeric id 17 becomes the text "17", "12.9" truncates to 12, and the unreadable
    // "abc" keeps 0. 3.7 truncates to 3, and true becomes the text "true".
    addRecordRow("help entry converts loosely", "ProblemModelEntity",
                 R"({"id":17,"title":"q","type":"12.9","solved":"abc","unsolved":3.7,"content":true})",
                 R"({"id":"17","title":"q","type":12,"createTime":"","content":"true","solved":0,"unsolved":3})");
    // Numbers too large for the field, and NaN, leave the default 0 instead of failing the whole
    // record.
    addRecordRow("help entry out of 64 bits keeps the default", "ProblemModelEntity",
                 R"({"type":18446744073709551615,"solved":"1e300","unsolved":"nan"})",
                 R"({"id":"","title":"","type":0,"createTime":"","content":"","solved":0,"unsolved":0})");
    addRecordRow("help entry not an object", "ProblemModelEntity", "[]", "");
    // A null contactTel is written as an empty string and the text type "2" as the number 2, so
    // this reader converts loosely like the help reader instead of failing.
    addRecordRow("feedback entry", "FeedbackModelEntity",
                 R"({"type":"2","imgPath":"a||b","content":"c","contactTel":null,"createTime":"t"})",
                 R"({"content":"c","imgPath":"a||b","contactTel":"","type":2,"createTime":"t"})");
}

void TestAccountModels::imageList_data()
{
    QTest::addColumn<QString>("imgPath");
    QTest::addColumn<std::optional<QStringList>>("images");
    // An empty path gives no list at all, not an empty list. A non-empty path splits on "||" and
    // keeps empty pieces, so "||a||" gives three entries.
    QTest::newRow("none") << "" << std::optional<QStringList>();
    QTest::newRow("one") << "a" << std::optional(QStringList{"a"});
    QTest::newRow("two") << "a||b" << std::optional(QStringList{"a", "b"});
    QTest::newRow("empty parts kept") << "||a||" << std::optional(QStringList{"", "a", ""});
}

void TestAccountModels::imageList()
{
    QFETCH(QString, imgPath);
    QFETCH(std::optional<QStringList>, images);
    FeedbackModelEntity entry;
    entry.imgPath = imgPath;
    QCOMPARE(entry.getImageList(), images);
}

QTEST_GUILESS_MAIN(TestAccountModels)
#include "tst_account_models.moc"

// How the local service cuts documents into segments and scores hits.
#include "devserver/text_segments.h"

#include <QTest>

using devserver::SegmentRule;

class TestModelText : public QObject
{
    Q_OBJECT
private slots:
    void segments_data();
    void segments();
    void hitScores_data();
    void hitScores();
};

void TestModelText::segments_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("separators");
    QTest::addColumn<bool>("collapse");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QStringList>("expected");

    // The expected lists show each separator kept at the end of the piece it closes, and the last
    // piece standing alone without one.
    QTest::newRow("every separator cuts") << "a。b。c" << QStringList{"。"} << true << 200 << QStringList{"a。", "b。", "c"};
    // A newline that closes a piece comes out trimmed away, while ";" stays on "b;".
    QTest::newRow("several separators") << "a\nb;c" << QStringList{"\n", ";"} << true << 200 << QStringList{"a", "b;", "c"};
    QTest::newRow("empty pieces dropped") << "a\n\n\n b \n" << QStringList{"\n"} << true << 200 << QStringList{"a", "b"};
    QTest::newRow("whitespace runs collapsed") << "a   b\t\tc" << QStringList{"|"} << true << 200 << QStringList{"a b c"};
    QTest::newRow("whitespace kept") << "a   b" << QStringList{"|"} << false << 200 << QStringList{"a   b"};
    // Seven characters at a limit of three: 3 + 3 + 1 gives two full pieces and a last piece of
    // one.
    QTest::newRow("long piece cut at the length") << QString(7, 'x') << QStringList{"\n"} << true << 3
                                                  << QStringList{"xxx", "xxx", "x"};
    // unescapeSeparator turns the two written characters, a backslash and n, into the line break
    // itself.
    QTest::newRow("written \\n means a line break") << "a\nb" << QStringList{devserver::unescapeSeparator("\\n")} << true << 200
                                                    << QStringList{"a", "b"};
}

void TestModelText::segments()
{
    QFETCH(QString, text);
    QFETCH(QStringList, separators);
    QFETCH(bool, collapse);
    QFETCH(int, maxLength);
    QFETCH(QStringList, expected);
    // The result is copied into a QStringList, whatever container segmentText returns, so that it
    // compares with the expected column.
    const auto got = devserver::segmentText(text, SegmentRule{separators, collapse, maxLength});
    QCOMPARE(QStringList(got.begin(), got.end()), expected);
}

void TestModelText::hitScores_data()
{
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("segment");
    QTest::addColumn<double>("score");
    QTest::newRow("all words present, any case") << "Upload PDF" << "you can upload pdf files" << 1.0;
    // One of the two question words, "upload", is in the segment, giving 1 / 2.
    QTest::newRow("half the words") << "upload images" << "upload a pdf" << 0.5;
    QTest::newRow("Chinese pairs") << "草地奔跑" << "狗喜欢在草地上奔跑" << 2.0 / 3.0; // 草地, 奔跑 of 草地, 地奔, 奔跑
    QTest::newRow("nothing shared") << "猫" << "狗在奔跑" << 0.0;
    // A question of only spaces has no words and scores 0.
    QTest::newRow("empty question") << "  " << "anything" << 0.0;
}

void TestModelText::hitScores()
{
    QFETCH(QString, question);
    QFETCH(QString, segment);
    QFETCH(double, score);
    // QCOMPARE compares doubles fuzzily, so 2.0 / 3.0 need not match the computed score bit for
    // bit.
    QCOMPARE(devserver::hitScore(question, segment), score);
}

QTEST_GUILESS_MAIN(TestModelText)
#include "tst_model_text.moc"

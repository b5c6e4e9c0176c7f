// The cards' own line breaking: lines of Chinese text break where the text's rules allow,
// so no line starts with closing punctuation, at every width a card takes in a window at
// 100 % (1600 wide) and at 125 % (1366 pixels, 1093 wide) while the window is resized.

#include "support/drawn_text.h"

#include "assistant/view/ai_assistant_big_item_view.h"
#include "assistant/view/related_data_set_item_view.h"
#include "knowledge/view/data_set_file_item_view.h"
#include "knowledge/view/hit_content_test_item_view.h"
#include "ui/shell/toast.h"
#include "ui/widgets/elided_lines.h"

#include <QtTest>

#include <functional>
#include <memory>

namespace {
// Full-width closing punctuation first, then its ASCII kin.
const QString kClosing = QStringLiteral("，、。；：！？）》」』】〉”’…,.;:!?)");
const QString kText = QStringLiteral("这是一个能回答问题的桌面助手，可以帮你写作、翻译、总结和检索文档。它支持多轮对话，"
                                     "会记住上下文；遇到不懂的问题，它会说明原因！你也可以上传文件（PDF、Word），"
                                     "让它读完再回答。");
constexpr int kRail = 84;  // the window's left menu
constexpr int kSides = 76; // the grids' margins, 38 each side

// A card of `width` showing `text`.
using CardMaker = std::function<QWidget *(int width, const QString &text)>;

// The width of a cell in a grid of `columns` across `room`, 9 between columns.
int cellWidth(int room, int columns) { return (room - kSides - (columns - 1) * 9) / columns; }

QWidget *sized(QWidget *card, int width, int height)
{
    card->resize(width, height);
    return card;
}

QWidget *knowledgeBaseCard(int width, const QString &text)
{
    auto d = std::make_shared<DataSetListModel>();
    d->itemType = 1;
    d->id = 3;
    d->name = QStringLiteral("产品手册");
    d->description = text;
    return sized(new DataSetFileItemView(d, {}), width, qMax(DataSetFileItemView::kLeastHeight, int(width / 2.1)));
}

QWidget *hitCard(int width, const QString &text)
{
    return sized(new HitContentTestItemView(HitTestModel{text, 0.8734, {}, QStringLiteral("产品手册")}), width,
                 int(width / 1.6));
}
} // namespace

Q_DECLARE_METATYPE(CardMaker)

class TestCardLineBreaks : public QObject
{
    Q_OBJECT
private slots:
    void noLineStartsWithClosingPunctuation_data()
    {
        QTest::addColumn<CardMaker>("make");
        QTest::addColumn<int>("width"); // of the card in the window, before resizing
        const CardMaker assistant = [](int width, const QString &text) {
            auto a = std::make_shared<AvailableAiAssistants>();
            a->assistantId = 7;
            a->name = QStringLiteral("写作助手");
            a->brief_intro = text;
            return sized(new AiAssistantBigItemView(a, false, {}, true, {}), width, int(width / 2.63125) + 18);
        };
        const CardMaker knowledgeBase = knowledgeBaseCard;
        const CardMaker hit = hitCard;
        const CardMaker linked = [](int width, const QString &text) {
            auto d = std::make_shared<DataSetListModel>();
            d->id = 3;
            d->name = QStringLiteral("产品手册");
            d->description = text;
            return sized(new RelatedDatasetItemView(d), width, 130);
        };
        for (const auto &[scale, room] : {std::pair{"100 %", 1600 - kRail}, std::pair{"125 %", 1093 - kRail}}) {
            QTest::addRow("assistant card at %s", scale) << assistant << cellWidth(room, 3);
            QTest::addRow("knowledge-base card at %s", scale) << knowledgeBase << cellWidth(room, 3);
            // The hit grid: two columns in the right panel, two thirds beside the list.
            QTest::addRow("hit card at %s", scale) << hit << ((room - kSides - 30) * 2 / 3 - 9) / 2;
        }
        QTest::addRow("linked knowledge base") << linked << 240;
    }

    void noLineStartsWithClosingPunctuation()
    {
        QFETCH(CardMaker, make);
        QFETCH(int, width);
        // The user drags the window's edge across 60 px.
        for (int w = width - 30; w <= width + 30; ++w) {
            std::unique_ptr<QWidget> card(make(w, kText));
            const QStringList lines = drawn_text::linesOf(card.get());
            qsizetype shown = 0;
            for (const QString &line : lines) {
                QVERIFY2(!line.isEmpty() && !kClosing.contains(line.front()),
                         qPrintable(QStringLiteral("%1 px: %2").arg(w).arg(lines.join(QLatin1Char('|')))));
                if (kText.contains(QString(line).remove(QChar(0x2026))))
                    ++shown;
            }
            QVERIFY2(shown >= 1, qPrintable(QStringLiteral("%1 px: %2").arg(w).arg(lines.join(QLatin1Char('|')))));
        }
    }

    // The shared breaking: a message's own line breaks stay, whichever way the server writes
    // them, and nothing goes missing between the lines; an assistant's brief flows on over its
    // breaks and blank lines.
    void linesFollowTheTextAndEndInAnEllipsisWhenCut_data()
    {
        QTest::addColumn<QString>("lineBreak");
        QTest::newRow("\\n") << QStringLiteral("\n");
        QTest::newRow("\\r\\n") << QStringLiteral("\r\n");
        QTest::newRow("\\r") << QStringLiteral("\r");
    }

    void linesFollowTheTextAndEndInAnEllipsisWhenCut()
    {
        QFETCH(QString, lineBreak);
        QFont font;
        font.setPixelSize(14);
        const QStringList lines = elidedLines(QStringLiteral("第一段，短。") + lineBreak + kText, font, 200, 3, TextBreaks::kept);
        QCOMPARE(lines.size(), qsizetype(3));
        QCOMPARE(lines[0], QStringLiteral("第一段，短。"));
        QCOMPARE(lines[1] + lines[2].chopped(1), kText.left(lines[1].size() + lines[2].size() - 1));
        QVERIFY(lines[2].endsWith(QChar(0x2026)));
        QCOMPARE(elidedLines(QStringLiteral("第一段") + lineBreak + QStringLiteral("第二段"), font, 200, 1, TextBreaks::kept),
                 QStringList{QStringLiteral("第一段") + QChar(0x2026)});
        QCOMPARE(elidedLines(QStringLiteral("短，短。"), font, 200, 3), QStringList{QStringLiteral("短，短。")});
        QCOMPARE(elidedLines(QStringLiteral("  你好") + lineBreak.repeated(3) + QStringLiteral("欢迎  "), font, 200, 2),
                 QStringList{QStringLiteral("你好 欢迎")});
    }

    // The cards and the toast that keep a text's lines show each line of a text written with
    // Windows or old Mac line breaks on a line of its own, no carriage return drawn.
    void cardsKeepEveryKindOfLineBreak_data()
    {
        QTest::addColumn<CardMaker>("make");
        QTest::addColumn<QString>("lineBreak");
        const CardMaker knowledgeBase = knowledgeBaseCard;
        const CardMaker hit = hitCard;
        const CardMaker toast = [](int, const QString &text) { return new ToastView(text, 2, nullptr); };
        for (const auto &[name, lineBreak] : {std::pair{"\\r\\n", "\r\n"}, std::pair{"\\r", "\r"}}) {
            QTest::addRow("knowledge-base card, %s", name) << knowledgeBase << QString::fromLatin1(lineBreak);
            QTest::addRow("hit card, %s", name) << hit << QString::fromLatin1(lineBreak);
            QTest::addRow("toast, %s", name) << toast << QString::fromLatin1(lineBreak);
        }
    }

    void cardsKeepEveryKindOfLineBreak()
    {
        QFETCH(CardMaker, make);
        QFETCH(QString, lineBreak);
        std::unique_ptr<QWidget> card(make(400, QStringLiteral("第一行。") + lineBreak + QStringLiteral("第二行。")));
        const QStringList lines = drawn_text::linesOf(card.get());
        const QString all = lines.join(QLatin1Char('|'));
        QVERIFY2(!all.contains(QLatin1Char('\r')) && !all.contains(QLatin1Char('\n')), qPrintable(all));
        for (const QString &line : {QStringLiteral("第一行。"), QStringLiteral("第二行。")})
            QVERIFY2(lines.contains(line), qPrintable(all));
    }
};

QTEST_MAIN(TestCardLineBreaks)
#include "tst_card_line_breaks.moc"

/*
 * Checks the paint option enums and the ratio and style helpers. Each enum exposes values() in
 * declaration order, and each value has name(), getStr() and, for some, getApiValue().
 * everyValueRow flattens these into joined strings when rows are created, so everyValue only
 * compares text. Lookups by name are exact. The ratio searches and the style search scan values in
 * declaration order, so the earliest declared match wins over the earliest one in the text.
 */
#include "model/paint/ai_paint_option_enums.h"
#include "model/paint/ai_paint_radio_mode_enum.h"
#include "model/paint/ai_paint_style_mode_enum.h"

#include <QTest>

class TestPaintEnums : public QObject
{
    Q_OBJECT
private slots:
    void everyValue_data();
    void everyValue();
    void declarationOrder();
    void calculateHeight_data();
    void calculateHeight();
    void ratioSearches_data();
    void ratioSearches();
    void styleByInput_data();
    void styleByInput();
};

// Each enum's values in declaration order: names, display texts and request texts, joined by "|".
template <class E>
static void everyValueRow(const char *name, const char16_t *shown, const char *sent, const char *names)
{
    // n, d and a collect name(), getStr() and getApiValue() of each value. Actual and expected
    // strings go into one row and are compared in everyValue.
    QStringList n, d, a;
    for (const E *value : E::values()) {
        n << value->name();
        d << value->getStr();
        // The requires-expression makes if constexpr compile the getApiValue call only for enums
        // that have it. For the others a stays empty, and the expected sent text is then empty, as
        // for style.
        if constexpr (requires { value->getApiValue(); })
            a << value->getApiValue();
    }
    // shown arrives as UTF-16, so the non-Latin display texts pass intact; names and sent are
    // Latin-1.
    QTest::newRow(name) << n.join('|') << d.join('|') << a.join('|') << QString::fromLatin1(names)
                        << QString::fromUtf16(shown) << QString::fromLatin1(sent);
}

void TestPaintEnums::everyValue_data()
{
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("expectedNames");
    QTest::addColumn<QString>("expectedShown");
    QTest::addColumn<QString>("expectedSent");
    everyValueRow<AiPaintRadioModeEnum>("ratio", u"1:1|4:3|3:4|16:9|9:16",
                                        "--ar 1:1|--ar 4:3|--ar 3:4|--ar 16:9|--ar 9:16",
                                        "radio_1_1|radio_4_3|radio_3_4|radio_16_9|radio_9_16");
    everyValueRow<AiPaintStyleModeEnum>(
        "style", u"赛博朋克|星际|动漫|日本漫画|水墨画|风景画|插画|漫画|现代自然|创世纪|海报风格|超现实主义|素描|水彩画|立体主义|黑白|胶片摄影|电影化|清晰的面部", "",
        "cyberpunk|star|anime|japaneseComicsManga|inkWashPaintingStyle|landscape|illustration|manga|modernOrganic|"
        "genesis|posterstyle|surrealism|sketch|watercolorPainting|cubism|blackAndWhite|fmPhotography|cinematic|"
        "clearFacialFeatures");
    // The trailing space on each request text is part of the value and is pinned by these rows;
    // angle, person shot and light texts end in a comma and a space.
    everyValueRow<AiPaintDimensionsModeEnum>("dimensions", u"1:1|2:3|3:2", "SQUARE |PORTRAIT |LANDSCAPE ",
                                             "square|portrait|landscape");
    everyValueRow<AiPaintQualityModeEnum>("quality", u"一般|清晰|高清|超高清", "--q 0.25 |--q 0.5 |--q 1 |--q 2 ",
                                          "general|clear|hd|ultraHd");
    everyValueRow<AiPaintArtModeEnum>("art strength", u"低强度风格|中等强度风格|高强度风格|非常高强度风格",
                                      "--s 50 |--s 100 |--s 250 |--s 750 ", "styleLow|styleMed|styleHigh|styleVeryHigh");
    everyValueRow<AiPaintVerModeEnum>("version", u"MJ V6|MJ V5.2|MJ V5.1|Niji V6|Niji V5|Niji V4|Niji Journey",
                                      "--v 6.0 |--v 5.2 |--v 5.1 |--niji 6 |--niji 5 |--niji 4 |NIJI_JOURNEY ",
                                      "mjV6|mjV52|mjV51|nijiV6|nijiV5|nijiV4|nijiJourney");
    everyValueRow<AiPaintAngleModeEnum>(
        "angle", u"宽视角|鸟瞰视角|顶视角|仰视角|正面视角|头部特写|超广角视角|中景|远景|景深",
        "Wide view, |Aerial view, |Top view, |Upview, |Front view, |Headshot, |Ultrawideshot, |Medium Shot(MS), |"
        "Long Shot(LS), |depth offield(dof), ",
        "wideView|birdView|topView|upview|frontView|headshot|ultrawideshot|mediumShot|longShot|depthOfField");
    everyValueRow<AiPaintPeopleShotModeEnum>(
        "person shot", u"脸部特写|大特写|特写|腰部以上|膝盖以上|全身照|极远景",
        "Face Shot (VCU), |Big Close-Up(BCU), |Close-Up(CU), |Waist Shot(WS), |KneeShot(KS), |"
        "Full Length Shot(FLS), |Extra Long Shot(ELS), ",
        "faceShot|bigCloseUp|closeUp|waistShot|kneeShot|fullLengthShot|extraLongShot");
    everyValueRow<AiPaintLightModeEnum>(
        "light", u"冷光|暖光|硬光|戏剧性光线|反射光|薄雾|自然光|阳光|情绪化",
        "Cold light, |Warm light, |hard lighting, |Dramatic light, |reflection light, |Misty foggy, |"
        "Natural light, |Sun light, |moody, ",
        "coldLight|warmLight|hardLighting|dramaticLight|reflectionLight|mistyFoggy|naturalLight|sunLight|moody");
}

void TestPaintEnums::everyValue()
{
    QFETCH(QString, names);
    QFETCH(QString, shown);
    QFETCH(QString, sent);
    QFETCH(QString, expectedNames);
    QFETCH(QString, expectedShown);
    QFETCH(QString, expectedSent);
    QCOMPARE(names, expectedNames);
    QCOMPARE(shown, expectedShown);
    QCOMPARE(sent, expectedSent);
}

void TestPaintEnums::declarationOrder()
{
    // The names are wire values: route arguments and the gallery's ratio and style.
    QCOMPARE(AiPaintRadioModeEnum::byName(u"radio_16_9"), &AiPaintRadioModeEnum::radio_16_9);
    QCOMPARE(AiPaintStyleModeEnum::byName(u"cyberpunk"), &AiPaintStyleModeEnum::cyberpunk);
    // byName is exact and case-sensitive: Cyberpunk with a capital gives null.
    QVERIFY(!AiPaintStyleModeEnum::byName(u"Cyberpunk"));
    // index() is the declaration position: clearFacialFeatures, the nineteenth style, has index
    // 18. The loop below checks the same for every quality value.
    QCOMPARE(AiPaintStyleModeEnum::clearFacialFeatures.index(), 18);
    QCOMPARE(AiPaintStyleModeEnum::inkWashPaintingStyle.picture(),
             QStringLiteral("assets/images/paint_style_icon_shuimohua.png"));
    const auto &quality = AiPaintQualityModeEnum::values();
    for (size_t i = 0; i < quality.size(); ++i)
        QCOMPARE(quality[i]->index(), int(i));
}

void TestPaintEnums::calculateHeight_data()
{
    QTest::addColumn<std::optional<QString>>("ratio");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    // Height is width times the ratio's second number over its first: 320 at 16:9 gives 180, and
    // 90 at 9:16 gives 160. With no ratio, an undeclared 2:1, or a name such as radio_16_9 in
    // place of a display text, height equals width.
    QTest::newRow("no ratio is square") << std::optional<QString>() << 300.0 << 300.0;
    QTest::newRow("16:9") << std::optional<QString>("16:9") << 320.0 << 180.0;
    QTest::newRow("9:16") << std::optional<QString>("9:16") << 90.0 << 160.0;
    QTest::newRow("4:3") << std::optional<QString>("4:3") << 400.0 << 300.0;
    QTest::newRow("3:4") << std::optional<QString>("3:4") << 300.0 << 400.0;
    QTest::newRow("no display text of a ratio") << std::optional<QString>("2:1") << 300.0 << 300.0;
    QTest::newRow("a name is no display text") << std::optional<QString>("radio_16_9") << 300.0 << 300.0;
}

void TestPaintEnums::calculateHeight()
{
    QFETCH(std::optional<QString>, ratio);
    QFETCH(double, width);
    QFETCH(double, height);
    QCOMPARE(AiPaintRadioModeEnum::calculateHeight(ratio, width), height);
}

void TestPaintEnums::ratioSearches_data()
{
    QTest::addColumn<std::optional<QString>>("text");
    QTest::addColumn<std::optional<QString>>("displayFound");
    QTest::addColumn<double>("aspect");
    QTest::addColumn<QString>("nameFound");
    const std::optional<QString> none;
    // findFirstMatchingEnumString looks for display texts such as 3:4 inside the text.
    // getRatioByName looks for names such as radio_9_16 and gives width over height, 9/16 =
    // 0.5625, or 1.0 when none is found. getRatioNameByInput maps a found name to its display
    // text, or gives empty text.
    QTest::newRow("none") << none << none << 1.0 << "";
    QTest::newRow("empty") << std::optional<QString>("") << none << 1.0 << "";
    // The display search finds 3:4 after other parameters, but there is no name, so the aspect
    // stays 1.0.
    QTest::newRow("parameters ending in 3:4") << std::optional<QString>("Wide view, --q 1 --ar 3:4") << std::optional<QString>("3:4")
                                              << 1.0 << "";
    QTest::newRow("parameters without a ratio") << std::optional<QString>("moody, --q 1 ") << none << 1.0 << "";
    QTest::newRow("name radio_9_16") << std::optional<QString>("radio_9_16") << none << 0.5625 << "9:16";
    QTest::newRow("name radio_4_3") << std::optional<QString>("x radio_4_3 y") << none << 4.0 / 3.0 << "4:3";
    QTest::newRow("name radio_16_9") << std::optional<QString>("radio_16_9") << none << 16.0 / 9.0 << "16:9";
    // 16:9 and radio_9_16 come first in the text, but 1:1 and radio_1_1 are declared first, so
    // both searches pick 1:1.
    QTest::newRow("both forms, first in declaration order")
        << std::optional<QString>("16:9 1:1 radio_9_16 radio_1_1") << std::optional<QString>("1:1") << 1.0 << "1:1";
}

void TestPaintEnums::ratioSearches()
{
    QFETCH(std::optional<QString>, text);
    QFETCH(std::optional<QString>, displayFound);
    QFETCH(double, aspect);
    QFETCH(QString, nameFound);
    QCOMPARE(AiPaintRadioModeEnum::findFirstMatchingEnumString(text), displayFound);
    QCOMPARE(AiPaintRadioModeEnum::getRatioByName(text), aspect);
    // getRatioNameByInput takes a plain QString, so none is passed as empty text.
    QCOMPARE(AiPaintRadioModeEnum::getRatioNameByInput(text.value_or(QString())), nameFound);
}

void TestPaintEnums::styleByInput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    // getNameByInput finds a style name anywhere in the text, case-sensitively, and returns that
    // style's display text. With several names, the earliest declared wins: anime is declared
    // before sketch.
    QTest::newRow("cyberpunk") << "cyberpunk" << QStringLiteral("赛博朋克");
    QTest::newRow("case-sensitive") << "Cyberpunk" << "";
    QTest::newRow("inside a text") << "style=watercolorPainting&x" << QStringLiteral("水彩画");
    QTest::newRow("first in declaration order") << "sketch anime" << QStringLiteral("动漫");
    QTest::newRow("empty") << "" << "";
}

void TestPaintEnums::styleByInput()
{
    QFETCH(QString, text);
    QFETCH(QString, word);
    QCOMPARE(AiPaintStyleModeEnum::getNameByInput(text), word);
}

QTEST_GUILESS_MAIN(TestPaintEnums)
#include "tst_paint_enums.moc"

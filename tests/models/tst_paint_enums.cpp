#include "model/paint/ai_paint_option_enums.h"
#include "model/paint/ai_paint_radio_mode_enum.h"
#include "model/paint/ai_paint_style_mode_enum.h"

#include <QTest>

class TestPaintEnums : public QObject
{
    Q_OBJECT
private slots:
    void texts_data();
    void texts();
    void declarationOrder();
    void calculateHeight_data();
    void calculateHeight();
    void ratioSearches_data();
    void ratioSearches();
    void styleByInput_data();
    void styleByInput();
};

void TestPaintEnums::texts_data()
{
    QTest::addColumn<const AiPaintEnumInterface *>("value");
    QTest::addColumn<QString>("apiValue");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("sent");
    const auto row = [](const char *name, const auto &value, const char16_t *shown, const char *sent) {
        QTest::newRow(name) << static_cast<const AiPaintEnumInterface *>(&value) << value.getApiValue()
                            << QString::fromUtf16(shown) << QString::fromLatin1(sent);
    };
    row("ratio, nothing appended", AiPaintRadioModeEnum::radio_16_9, u"16:9", "--ar 16:9");
    row("blend dimension, one blank", AiPaintDimensionsModeEnum::portrait, u"2:3", "PORTRAIT ");
    row("quality", AiPaintQualityModeEnum::general, u"一般", "--q 0.25 ");
    row("art strength", AiPaintArtModeEnum::styleVeryHigh, u"非常高强度风格", "--s 750 ");
    row("version", AiPaintVerModeEnum::nijiJourney, u"Niji Journey", "NIJI_JOURNEY ");
    row("angle, comma and blank", AiPaintAngleModeEnum::depthOfField, u"景深", "depth offield(dof), ");
    row("person shot with inner blank", AiPaintPeopleShotModeEnum::faceShot, u"脸部特写", "Face Shot (VCU), ");
    row("person shot without blank", AiPaintPeopleShotModeEnum::kneeShot, u"膝盖以上", "KneeShot(KS), ");
    row("light", AiPaintLightModeEnum::hardLighting, u"硬光", "hard lighting, ");
}

void TestPaintEnums::texts()
{
    QFETCH(const AiPaintEnumInterface *, value);
    QFETCH(QString, apiValue);
    QFETCH(QString, shown);
    QFETCH(QString, sent);
    QCOMPARE(value->getStr(), shown);
    QCOMPARE(apiValue, sent);
}

void TestPaintEnums::declarationOrder()
{
    // The names are wire values: route arguments and the gallery's ratio and style.
    QCOMPARE(AiPaintRadioModeEnum::byName(u"radio_16_9"), &AiPaintRadioModeEnum::radio_16_9);
    QCOMPARE(AiPaintStyleModeEnum::byName(u"cyberpunk"), &AiPaintStyleModeEnum::cyberpunk);
    QVERIFY(!AiPaintStyleModeEnum::byName(u"Cyberpunk"));
    QCOMPARE(AiPaintStyleModeEnum::clearFacialFeatures.index(), 18);
    QCOMPARE(AiPaintStyleModeEnum::inkWashPaintingStyle.picture(),
             QStringLiteral("assets/images/paint_style_icon_shuimohua.png"));
    QCOMPARE(AiPaintStyleModeEnum::values().size(), size_t(19));
    QCOMPARE(AiPaintAngleModeEnum::values().size(), size_t(10));
    QCOMPARE(AiPaintPeopleShotModeEnum::values().size(), size_t(7));
    QCOMPARE(AiPaintLightModeEnum::values().size(), size_t(9));
    QCOMPARE(AiPaintVerModeEnum::values().size(), size_t(7));
    const auto &quality = AiPaintQualityModeEnum::values();
    for (size_t i = 0; i < quality.size(); ++i)
        QCOMPARE(quality[i]->index(), int(i));
    QCOMPARE(AiPaintQualityModeEnum::hd.getApiValue(), QStringLiteral("--q 1 "));
}

void TestPaintEnums::calculateHeight_data()
{
    QTest::addColumn<std::optional<QString>>("ratio");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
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
    QTest::newRow("none") << none << none << 1.0 << "";
    QTest::newRow("empty") << std::optional<QString>("") << none << 1.0 << "";
    QTest::newRow("parameters ending in 3:4") << std::optional<QString>("Wide view, --q 1 --ar 3:4") << std::optional<QString>("3:4")
                                              << 1.0 << "";
    QTest::newRow("parameters without a ratio") << std::optional<QString>("moody, --q 1 ") << none << 1.0 << "";
    QTest::newRow("name radio_9_16") << std::optional<QString>("radio_9_16") << none << 0.5625 << "9:16";
    QTest::newRow("name radio_4_3") << std::optional<QString>("x radio_4_3 y") << none << 4.0 / 3.0 << "4:3";
    QTest::newRow("name radio_16_9") << std::optional<QString>("radio_16_9") << none << 16.0 / 9.0 << "16:9";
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
    QCOMPARE(AiPaintRadioModeEnum::getRatioNameByInput(text.value_or(QString())), nameFound);
}

void TestPaintEnums::styleByInput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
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

/*
 * Tests NewPainEditController, the paint editor, through the PaintEditorWorld fixture. The fixture
 * builds the editor from route arguments, writes picture and other files to disk, turns paths into
 * pick results and records what a development server receives. The cases cover how route arguments
 * are read and how the prompt text and parameter string are put together from the chosen options.
 * They also cover which choices toggle, how full each picture list may get and that non-pictures
 * are refused. The imagine, blend, describe and shorten submissions are checked for the request
 * bodies they send, the cards they add to w.paint->drawPicChatList, and which input is cleared on
 * success or kept on failure. Requests and cards are read only after w.waitForCards or
 * w.world.awaitSentRequests, because submissions finish asynchronously.
 */
#include "paint_editor_world.h"

#include <QtTest>

using devserver::Reply;

// QTest runs each private slot as a test case, and each slot ending in _data supplies the rows for
// the slot of the same name without that suffix.
class TestNewPainEditController : public QObject
{
    Q_OBJECT
private slots:
    void routeArguments_data();
    void routeArguments();
    void composition_data();
    void composition();
    void choicesToggleOrSet();
    void pictureListLimits();
    void nonPicturesAreRefused();
    void imagineWithReferencePicture();
    void failedImagineKeepsInput();
    void unreadablePictureStopsSubmission();
    void imagineHeldBackWhileSubmitting();
    void blendOfTwo();
    void describeOfOne();
    void shortenMakesItsCard();
};

using Ratio = const AiPaintRadioModeEnum *;
using Style = const AiPaintStyleModeEnum *;

// Each row gives a route argument map and the prompt, ratio and style the editor should start
// with. Ratio and style are enum object pointers, so the test checks which object is chosen, not
// equal text.
void TestNewPainEditController::routeArguments_data()
{
    QTest::addColumn<QVariantMap>("arguments");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<Ratio>("ratio");
    QTest::addColumn<Style>("style");
    // An empty map leaves the prompt empty and chooses neither ratio nor style.
    QTest::newRow("no arguments") << QVariantMap() << "" << Ratio(nullptr) << Style(nullptr);
    QTest::newRow("names select") << QVariantMap{{"prompt", "一只猫"}, {"ratio", "radio_9_16"}, {"style", "cyberpunk"}}
                                  << QStringLiteral("一只猫") << &AiPaintRadioModeEnum::radio_9_16
                                  << &AiPaintStyleModeEnum::cyberpunk;
    // The ratio is matched by its name, not by the text shown for it, so "9:16" selects nothing,
    // and an empty style selects nothing either.
    QTest::newRow("display text is no name") << QVariantMap{{"prompt", "x"}, {"ratio", "9:16"}, {"style", ""}} << "x"
                                             << Ratio(nullptr) << Style(nullptr);
    // Names are matched case-sensitively, so a capitalised name selects nothing.
    QTest::newRow("other capitals") << QVariantMap{{"ratio", "Radio_9_16"}, {"style", "Cyberpunk"}} << ""
                                    << Ratio(nullptr) << Style(nullptr);
}

// Quality starts at hd whatever the arguments say, and the prompt length and hasPrompt follow the
// prompt text.
void TestNewPainEditController::routeArguments()
{
    QFETCH(QVariantMap, arguments);
    QFETCH(QString, prompt);
    QFETCH(Ratio, ratio);
    QFETCH(Style, style);
    PaintEditorWorld w(arguments);
    NewPainEditController *c = w.editor();
    QCOMPARE(c->promptController(), prompt);
    QCOMPARE(c->hasPrompt(), !prompt.isEmpty());
    QCOMPARE(c->promptLength(), int(prompt.size()));
    QCOMPARE(c->curRatio(), ratio);
    QCOMPARE(c->curStyleMode(), style);
    QCOMPARE(c->curQualityMode(), &AiPaintQualityModeEnum::hd);
    // Each of the three picture lists starts as one empty string, the slot into which pictures are
    // added.
    for (const RxList<QString> *list : {&c->imageList, &c->mixImageList, &c->imageToTxtList})
        QCOMPARE(list->items(), std::vector<QString>{QString()});
    // A second editor made while one is registered is dropped; the first one is used.
    QCOMPARE(w.editor(), c);
}

// Each row sets a prompt, runs a lambda that makes choices, and expects the exact results of
// _getTextPrompt and _getParameters.
void TestNewPainEditController::composition_data()
{
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<std::function<void(NewPainEditController *)>>("choose");
    QTest::addColumn<QString>("textPrompt");
    QTest::addColumn<QString>("parameters");
    using Choose = std::function<void(NewPainEditController *)>;
    // The prompt is not trimmed, and the starting hd quality alone yields "--q 1 " with its
    // trailing blank.
    QTest::newRow("starting quality only") << " a cat " << Choose([](auto *) {}) << " a cat " << "--q 1 ";
    // Once the quality is cleared, no option is left, and the parameters are empty.
    QTest::newRow("nothing chosen") << "a cat" << Choose([](auto *c) { c->clearQualityMode(); }) << "a cat" << "";
    QTest::newRow("only a ratio") << "a cat" << Choose([](auto *c) {
        c->clearQualityMode();
        // The ratio part carries no trailing blank, unlike the quality part.
        c->selectImgRatio(&AiPaintRadioModeEnum::radio_3_4);
    }) << "a cat" << "--ar 3:4";
    QTest::newRow("only an angle") << "a cat" << Choose([](auto *c) {
        c->clearQualityMode();
        // An angle is written into the parameters as its text followed by a comma and a blank.
        c->setCurAngleMode(&AiPaintAngleModeEnum::topView);
    }) << "a cat" << "Top view, ";
    // The style goes into the text prompt, not the parameters, as its text and a blank, and it
    // does so even when the prompt is empty.
    QTest::newRow("style leads, even before an empty text") << "" << Choose([](auto *c) {
        c->setCurStyleMode(&AiPaintStyleModeEnum::inkWashPaintingStyle);
    }) << QStringLiteral("水墨画 ") << "--q 1 ";
    // The parameters are joined as angle, people shot, light, quality, art, version and ratio. For
    // example, wideView, closeUp, moody, hd, styleHigh, nijiV6 and 16:9 give "Wide view,
    // Close-Up(CU), moody, --q 1 --s 250 --niji 6 --ar 16:9".
    QTest::newRow("every option, in the fixed order") << "lion" << Choose([](auto *c) {
        // Chosen in another order than they are joined.
        c->selectImgRatio(&AiPaintRadioModeEnum::radio_16_9);
        c->setCurVerMode(&AiPaintVerModeEnum::nijiV6);
        c->setCurArtMode(&AiPaintArtModeEnum::styleHigh);
        c->setLightMode(&AiPaintLightModeEnum::moody);
        c->setCurPeopleShotMode(&AiPaintPeopleShotModeEnum::closeUp);
        c->setCurAngleMode(&AiPaintAngleModeEnum::wideView);
        c->setCurStyleMode(&AiPaintStyleModeEnum::sketch);
    }) << QStringLiteral("素描 lion") << "Wide view, Close-Up(CU), moody, --q 1 --s 250 --niji 6 --ar 16:9";
}

// Each row gets a fresh world. The prompt is set through promptController before the row's choices
// are run.
void TestNewPainEditController::composition()
{
    QFETCH(QString, prompt);
    QFETCH(std::function<void(NewPainEditController *)>, choose);
    QFETCH(QString, textPrompt);
    QFETCH(QString, parameters);
    PaintEditorWorld w;
    NewPainEditController *c = w.editor();
    c->promptController.set(prompt);
    choose(c);
    QCOMPARE(c->_getTextPrompt(), textPrompt);
    QCOMPARE(c->_getParameters(), parameters);
}

// Ratio, style and dimensions switch off when the same value is chosen again, while angle and
// quality keep their value.
void TestNewPainEditController::choicesToggleOrSet()
{
    PaintEditorWorld w;
    NewPainEditController *c = w.editor();
    c->selectImgRatio(&AiPaintRadioModeEnum::radio_4_3);
    c->setCurStyleMode(&AiPaintStyleModeEnum::star);
    c->setCurDimensionsMode(&AiPaintDimensionsModeEnum::portrait);
    c->setCurAngleMode(&AiPaintAngleModeEnum::birdView);
    c->setQualityMode(&AiPaintQualityModeEnum::hd);
    QCOMPARE(c->curRatio(), &AiPaintRadioModeEnum::radio_4_3);
    // The second choice of the same value clears the three that toggle ...
    c->selectImgRatio(&AiPaintRadioModeEnum::radio_4_3);
    c->setCurStyleMode(&AiPaintStyleModeEnum::star);
    c->setCurDimensionsMode(&AiPaintDimensionsModeEnum::portrait);
    QCOMPARE(c->curRatio(), Ratio(nullptr));
    QCOMPARE(c->curStyleMode(), Style(nullptr));
    QVERIFY(!c->curDimensionsMode());
    // ... and keeps a drop-down choice.
    c->setCurAngleMode(&AiPaintAngleModeEnum::birdView);
    c->setQualityMode(&AiPaintQualityModeEnum::hd);
    QCOMPARE(c->curAngleMode(), &AiPaintAngleModeEnum::birdView);
    QCOMPARE(c->curQualityMode(), &AiPaintQualityModeEnum::hd);
    // Another value replaces the toggling choice.
    c->selectImgRatio(&AiPaintRadioModeEnum::radio_1_1);
    c->selectImgRatio(&AiPaintRadioModeEnum::radio_9_16);
    QCOMPARE(c->curRatio(), &AiPaintRadioModeEnum::radio_9_16);
}

// The single-picture list holds at most three entries, the blend list at most five, and the
// describe list one. While a list is below its limit, it keeps one empty slot at its end.
void TestNewPainEditController::pictureListLimits()
{
    PaintEditorWorld w;
    NewPainEditController *c = w.editor();
    QStringList five;
    for (int i = 0; i < 5; ++i)
        five << w.picture(QStringLiteral("p%1.png").arg(i));

    // Of the five pictures picked, only the first three fit, and the full list has no empty slot.
    c->selectImageFile(w.picked(five));
    QCOMPARE(c->imageList.items(), (std::vector<QString>{five[0], five[1], five[2]}));
    // Deleting index 1 moves the later picture forward and brings back an empty slot at the end.
    c->deleteImage(1);
    QCOMPARE(c->imageList.items(), (std::vector<QString>{five[0], five[2], QString()}));
    // Only one of the two new pictures fits into the freed slot, and the other is dropped.
    c->selectImageFile(w.picked({five[3], five[4]}));
    QCOMPARE(c->imageList.items(), (std::vector<QString>{five[0], five[2], five[3]}));

    c->selectImageFileForMix(w.picked({five[0]}));
    QVERIFY(!c->canMix());
    c->selectImageFileForMix(w.picked({five[1]}));
    // Blending needs at least two pictures.
    QVERIFY(c->canMix());
    // Five more pictures, added to the two already there, fill the blend list to its limit of
    // five, so the last entry is a picture and not an empty slot.
    c->selectImageFileForMix(w.picked(five));
    QCOMPARE(c->mixImageList.size(), 5);
    QVERIFY(!c->mixImageList.items().back().isEmpty());
    // Deleting from the full list brings back the empty slot at the end.
    c->deleteImageForMix(0);
    QCOMPARE(c->mixImageList.items().back(), QString());
    // After three more deletions, one picture and the empty slot are left, which is too few to
    // blend.
    for (int i = 0; i < 3; ++i)
        c->deleteImageForMix(0);
    QCOMPARE(c->mixImageList.size(), 2);
    QVERIFY(!c->canMix());

    // The describe list takes only the first of the picked pictures.
    c->selectImageFileForImageToTxt(w.picked({five[3], five[4]}));
    QCOMPARE(c->imageToTxtList.items(), std::vector<QString>{five[3]});
    QVERIFY(c->canImageToTxt());
    c->deleteImageForImageToTxt(0);
    QCOMPARE(c->imageToTxtList.items(), std::vector<QString>{QString()});
    QVERIFY(!c->canImageToTxt());
}

// Files are judged by their content, not their extension. A text file named .png is refused, and
// one toast of type 2 is shown for the whole pick.
void TestNewPainEditController::nonPicturesAreRefused()
{
    PaintEditorWorld w;
    NewPainEditController *c = w.editor();
    const QString pdf = w.file(QStringLiteral("guide.pdf"), "%PDF-1.4\n%%EOF\n");
    const QString renamed = w.file(QStringLiteral("notes.png"), "just some text, not a picture");
    const QString real = w.picture(QStringLiteral("real.png"));

    c->selectImageFile(w.picked({pdf, renamed}));
    QCOMPARE(c->imageList.items(), std::vector<QString>{QString()});
    QCOMPARE(w.world.feedback.toasts.size(), size_t(1));
    QCOMPARE(w.world.feedback.toasts[0].text, QStringLiteral("只能选择图片文件"));
    QCOMPARE(w.world.feedback.toasts[0].type, 2);

    // The pictures of a mixed pick still come in, in their order.
    c->selectImageFileForImageToTxt(w.picked({pdf, real}));
    QCOMPARE(c->imageToTxtList.items(), std::vector<QString>{real});
    QVERIFY(c->canImageToTxt());
    // The PDF in the second pick adds a second toast while the real picture is still taken in.
    QCOMPARE(w.world.feedback.toasts.size(), size_t(2));
}

// The imagine request carries the composed text prompt and parameters. Each reference picture is
// sent as a PNG data URI of the file's bytes in base64.
void TestNewPainEditController::imagineWithReferencePicture()
{
    PaintEditorWorld w({{"prompt", "a red fox"}, {"ratio", "radio_16_9"}, {"style", "cyberpunk"}});
    NewPainEditController *c = w.editor();
    const QString reference = w.picture(QStringLiteral("ref.png"), Qt::darkGreen);
    c->selectImageFile(w.picked({reference}));

    c->sendImageCode();
    // waitForCards(1) returns only once the first card has been added.
    QVERIFY(w.waitForCards(1));
    const std::vector<Json> bodies = w.bodiesTo(paint_paths::imagine);
    QCOMPARE(bodies.size(), size_t(1));
    QCOMPARE(bodies[0]["textPrompt"], Json("赛博朋克 a red fox"));
    QCOMPARE(bodies[0]["parameters"], Json("--q 1 --ar 16:9"));
    QCOMPARE(bodies[0]["base64Array"],
             Json::array({("data:image/png;base64," + PaintEditorWorld::base64Of(reference)).toStdString()}));
    QVERIFY(!w.paint->drawPicChatList[0]->imageUrl.isEmpty());

    // Taken: the box, the choices and the pictures are cleared; the quality is none now.
    QCOMPARE(c->promptController(), QString());
    // A successful imagine also clears the quality, so the next submission carries no "--q 1".
    QVERIFY(!c->curRatio() && !c->curStyleMode() && !c->curQualityMode());
    QCOMPARE(c->imageList.items(), std::vector<QString>{QString()});
    c->promptController.set(QStringLiteral("again"));
    c->sendImageCode();
    QVERIFY(w.waitForCards(2));
    // The second imagine, made with only the prompt "again", sends empty parameters.
    QCOMPARE(w.bodiesTo(paint_paths::imagine).at(1)["parameters"], Json(""));
}

// The server is scripted to answer imagine with an error envelope of status 400. Its message must
// reach the user, and all input must stay as it was.
void TestNewPainEditController::failedImagineKeepsInput()
{
    PaintEditorWorld w({{"prompt", "a red fox"}, {"ratio", "radio_4_3"}});
    NewPainEditController *c = w.editor();
    const QString reference = w.picture(QStringLiteral("ref.png"));
    c->selectImageFile(w.picked({reference}));
    c->setCurAngleMode(&AiPaintAngleModeEnum::headshot);
    w.world.ai().script(paint_paths::imagine, Reply::envelope(400, QStringLiteral("提示词包含敏感内容")));

    // isSubmitting is already true right after sendImageCode returns. The spy then waits for it to
    // change back when the reply arrives.
    QSignalSpy submitting(w.paint->isSubmitting.notifier(), &RxNotifier::changed);
    c->sendImageCode();
    QVERIFY(w.paint->isSubmitting());
    QVERIFY(submitting.wait());
    QVERIFY(!w.paint->isSubmitting());
    QCOMPARE(w.world.feedback.toastTexts(), QStringList{QStringLiteral("提示词包含敏感内容")});
    QCOMPARE(c->promptController(), QStringLiteral("a red fox"));
    QCOMPARE(c->curRatio(), &AiPaintRadioModeEnum::radio_4_3);
    QCOMPARE(c->curAngleMode(), &AiPaintAngleModeEnum::headshot);
    QCOMPARE(c->curQualityMode(), &AiPaintQualityModeEnum::hd);
    // The reference is kept together with the list's empty slot, and no card is added.
    QCOMPARE(c->imageList.items(), (std::vector<QString>{reference, QString()}));
    QVERIFY(w.paint->drawPicChatList.isEmpty());
}

// Files are read only when the request is sent, so a picture deleted after picking fails each of
// the three submissions.
void TestNewPainEditController::unreadablePictureStopsSubmission()
{
    PaintEditorWorld w({{"prompt", "a red fox"}});
    NewPainEditController *c = w.editor();
    const QString gone = w.picture(QStringLiteral("gone.png"));
    const QString kept = w.picture(QStringLiteral("kept.png"));
    c->selectImageFile(w.picked({gone}));
    c->selectImageFileForMix(w.picked({kept, gone}));
    c->selectImageFileForImageToTxt(w.picked({gone}));
    QVERIFY(QFile::remove(gone));

    c->sendImageCode();
    c->sendMixImageCode();
    c->sendImageToTxtCode();
    // One read-failure toast of type 2 is shown for each submission, and all input is kept.
    QCOMPARE(w.world.feedback.toastTexts(), QStringList(3, QStringLiteral("图片读取失败，请重新选择")));
    QVERIFY(w.world.feedback.toasts[0].type == 2);
    QVERIFY(w.paint->drawPicChatList.isEmpty());
    QVERIFY(!w.paint->isSubmitting());
    QCOMPARE(c->promptController(), QStringLiteral("a red fox"));
    QCOMPARE(c->curQualityMode(), &AiPaintQualityModeEnum::hd);
    QCOMPARE(c->imageList.items(), (std::vector<QString>{gone, QString()}));
    QVERIFY(c->canMix() && c->canImageToTxt());
    // Waiting for the requests in flight first makes sure that a request sent by mistake would
    // have reached the server before the test checks that there are none.
    QVERIFY(w.world.awaitSentRequests());
    QVERIFY(w.world.ai().requests().empty());
}

// Reply::never keeps the first imagine unanswered, so the editor stays in its submitting state.
void TestNewPainEditController::imagineHeldBackWhileSubmitting()
{
    PaintEditorWorld w({{"prompt", "a red fox"}});
    NewPainEditController *c = w.editor();
    w.world.ai().scriptOnce(paint_paths::imagine, Reply::never());
    QSignalSpy received(&w.world.ai(), &devserver::DevServer::requestReceived);

    c->sendImageCode();
    // The test waits until the server has received the first imagine before trying again.
    QVERIFY(received.wait());
    QVERIFY(w.paint->isSubmitting());
    c->sendImageCode();
    // While an imagine is pending, a second sendImageCode sends nothing, but shorten is still
    // sent.
    c->sendShortenInfo();
    QVERIFY(received.wait());
    QCOMPARE(received.last().at(0).toString(), paint_paths::shorten);
    QCOMPARE(w.world.ai().requestsTo(paint_paths::imagine).size(), size_t(1));
    QVERIFY(w.waitForCards(1));
    // The only card comes from shorten, because the imagine never gets an answer.
    QCOMPARE(w.paint->drawPicChatList[0]->action, QStringLiteral("SHORTEN"));
}

void TestNewPainEditController::blendOfTwo()
{
    PaintEditorWorld w;
    NewPainEditController *c = w.editor();
    // A blend with no picture or with one picture sends no request.
    c->sendMixImageCode();
    c->selectImageFileForMix(w.picked({w.picture(QStringLiteral("a.png"), Qt::red)}));
    c->sendMixImageCode();
    QVERIFY(w.world.awaitSentRequests());
    QVERIFY(w.world.ai().requestsTo(paint_paths::blend).empty());

    c->selectImageFileForMix(w.picked({w.picture(QStringLiteral("b.png"), Qt::blue, {30, 40})}));
    // A chosen dimension is sent as its word followed by a blank.
    c->setCurDimensionsMode(&AiPaintDimensionsModeEnum::portrait);
    c->sendMixImageCode();
    QVERIFY(w.waitForCards(1));
    const Json body = w.bodiesTo(paint_paths::blend).at(0);
    QCOMPARE(body["dimensions"], Json("PORTRAIT "));
    QCOMPARE(body["base64Array"].size(), size_t(2));
    // A successful blend empties the picture list but keeps the dimension choice.
    QCOMPARE(c->mixImageList.items(), std::vector<QString>{QString()});
    QVERIFY(!c->canMix());
    QCOMPARE(c->curDimensionsMode(), &AiPaintDimensionsModeEnum::portrait);

    // The result is made of the two pictures: red and blue in equal shares, portrait.
    const QString url = w.paint->drawPicChatList[0]->imageUrl;
    // The path of the card's URL is looked up among the files stored by the development server to
    // read the result's bytes.
    const QString path = QUrl(url).path();
    const devserver::FileRecord *file = w.world.service.data.file(path);
    QVERIFY(file);
    const QImage result = QImage::fromData(file->bytes);
    // A portrait result is 512 by 768. Its middle pixel mixes the red and blue sources and has
    // little green.
    QCOMPARE(result.size(), QSize(512, 768));
    const QColor middle = result.pixelColor(256, 384);
    QVERIFY2(middle.red() > 100 && middle.blue() > 100 && middle.green() < 40, qPrintable(middle.name()));

    // With no dimension chosen the word goes without a blank.
    c->clearCurDimensionsMode();
    c->selectImageFileForMix(w.picked({w.picture(QStringLiteral("c.png")), w.picture(QStringLiteral("d.png"))}));
    c->sendMixImageCode();
    QVERIFY(w.waitForCards(2));
    // With no dimension chosen, "SQUARE" is sent without a trailing blank.
    QCOMPARE(w.bodiesTo(paint_paths::blend).at(1)["dimensions"], Json("SQUARE"));
}

void TestNewPainEditController::describeOfOne()
{
    PaintEditorWorld w;
    NewPainEditController *c = w.editor();
    // With the describe list empty, nothing is sent.
    c->sendImageToTxtCode();
    QVERIFY(w.world.awaitSentRequests());
    QVERIFY(w.world.ai().requests().empty());

    // The picture is 160 by 90 and mostly blue.
    c->selectImageFileForImageToTxt(w.picked({w.picture(QStringLiteral("sea.png"), QColor(40, 80, 210), {160, 90})}));
    c->sendImageToTxtCode();
    QVERIFY(w.waitForCards(1));
    QCOMPARE(c->imageToTxtList.items(), std::vector<QString>{QString()});
    QVERIFY(!c->canImageToTxt());
    const auto &card = w.paint->drawPicChatList[0];
    // The card shows the four proposals, which speak of the picture's colour and shape.
    QVERIFY2(card->showPrompt.contains(QStringLiteral("1️⃣")) && card->showPrompt.contains(QStringLiteral("4️⃣")),
             qPrintable(card->showPrompt));
    QVERIFY2(card->showPrompt.contains(QStringLiteral("blue")), qPrintable(card->showPrompt));
    // The proposals carry the ratio taken from the picture's size, so 160 by 90 gives 16:9.
    QVERIFY2(card->showPrompt.contains(QStringLiteral("--ar 16:9")), qPrintable(card->showPrompt));
    QVERIFY(!card->imageUrl.isEmpty());
}

// Shorten builds its body the way imagine does. After success, only the prompt box is emptied and
// the style choice stays.
void TestNewPainEditController::shortenMakesItsCard()
{
    PaintEditorWorld w({{"prompt", "a red fox, in deep snow, at dawn, soft light, film grain"}});
    NewPainEditController *c = w.editor();
    c->setCurStyleMode(&AiPaintStyleModeEnum::watercolorPainting);
    c->sendShortenInfo();
    QVERIFY(w.waitForCards(1));
    const Json body = w.bodiesTo(paint_paths::shorten).at(0);
    QCOMPARE(body["textPrompt"], Json("水彩画 a red fox, in deep snow, at dawn, soft light, film grain"));
    QCOMPARE(body["parameters"], Json("--q 1 "));
    // Taken: the box is emptied; the choices stay.
    QCOMPARE(c->promptController(), QString());
    QCOMPARE(c->curStyleMode(), &AiPaintStyleModeEnum::watercolorPainting);
    const auto &card = w.paint->drawPicChatList[0];
    QCOMPARE(card->action, QStringLiteral("SHORTEN"));
    // The card's description holds four proposals separated by blank lines, and each one is
    // shorter than the prompt that was sent.
    const QStringList proposals = card->description.value_or(QString()).split(QStringLiteral("\n\n"));
    QCOMPARE(proposals.size(), 4);
    for (const QString &p : proposals)
        QVERIFY2(p.size() < QString::fromStdString(body["textPrompt"].get<std::string>()).size(), qPrintable(p));
    QStringList emoji;
    // The first four buttons carry the number emoji in order, and the last one is labelled Show
    // Details.
    for (const MidjourneyButtonsInfo &b : card->buttons)
        emoji << b.emoji.value_or(QString());
    QCOMPARE(emoji.mid(0, 4), (QStringList{"1️⃣", "2️⃣", "3️⃣", "4️⃣"}));
    QCOMPARE(card->buttons.back().label, std::optional<QString>(QStringLiteral("Show Details")));
}

// QTEST_MAIN supplies main() and runs the slots. The .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestNewPainEditController)
#include "tst_new_pain_edit_controller.moc"

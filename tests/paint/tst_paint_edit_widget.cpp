/*
 * Widget tests for the paint edit drawer, each run against a fresh PaintEditorWorld. They cover
 * its three tabs, the prompt box and counter, ratio, style and dimension choices, the advanced
 * drop-downs, picture slots, the mix and describe buttons, and the drawer's place on the painting
 * page. ListPicker stands in for the file dialog through FilePicker::install, and the helpers send
 * clicks, typed text and file drops straight to widgets. Each test builds the world before the
 * Drawer, and several tests check that the drawer's controller is the world's editor.
 */
#include "paint_editor_world.h"

#include "paint/view/ai_paint_base_image_view.h"
#include "paint/view/ai_paint_drop_view.h"
#include "paint/view/new_home_paint_conversation_list_view.h"
#include "paint/view/new_paint_edit_widget.h"
#include "paint/view/new_paint_panel_view.h"
#include "paint/view/paint_image_slot_row.h"
#include "paint/view/paint_image_to_text_tab_widget.h"
#include "paint/view/paint_mix_tab_widget.h"
#include "paint/view/paint_option_tiles.h"
#include "paint/view/paint_tab_widget.h"
#include "ui/widgets/ai_input_view.h"
#include "ui/widgets/ai_paint_image_view.h"
#include "ui/widgets/new_ai_btn_view.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QScrollBar>
#include <QTextEdit>
#include <QUrl>
#include <QtTest>

namespace {
// Picks the files it was given, as the system dialog would.
class ListPicker final : public FilePicker
{
public:
    // Paths handed back by every pick, in order.
    QStringList paths;
    // Records the kind of each pickFiles call, so a test can check which dialog the widget asked
    // for.
    std::vector<Kind> kinds;
    // Answers at once, inside the call, with one result per path. The bool and the QObject
    // arguments are ignored.
    void pickFiles(Kind kind, bool, const QObject *, std::function<void(std::vector<KavriPickerResult>)> done) override
    {
        kinds.push_back(kind);
        std::vector<KavriPickerResult> out;
        for (const QString &p : paths)
            out.push_back({p});
        done(out);
    }
    // Always answers with an empty path.
    void pickSaveFile(const QString &, const QString &, const QObject *, std::function<void(const QString &)> done) override
    {
        done({});
    }
};

void click(QWidget *w, QPoint at = {})
{
    // A null point means the centre. Because QPoint(0, 0) is null, an explicit click at the
    // top-left corner also lands on the centre.
    QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at);
}

// One typed character, as an input method delivers it (the key-click helper knows ASCII only).
void typeText(QWidget *field, const QString &text)
{
    // Key code 0 with text makes the widget take the event as text input, so it works for
    // characters with no Qt key.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(field, &press);
}

// Files dragged from the desktop and let go over `target`.
void dropFiles(QWidget *target, const QStringList &paths)
{
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString &p : paths)
        urls << QUrl::fromLocalFile(p);
    mime.setUrls(urls);
    // The enter event goes first, as it would in a real drag. The stack-held mime data lives for
    // both events.
    const QPointF at = QRectF(target->rect()).center();
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
}

// The drawer in a shown window of the drawer's size.
struct Drawer {
    explicit Drawer(PaintEditorWorld &w)
    {
        // The window is the drawer's width and 1100 pixels tall, so the whole drawer is laid out
        // and exposed.
        window.resize(NewPaintEditWidget::kWidth, 1100);
        widget = new NewPaintEditWidget(&window);
        widget->resize(NewPaintEditWidget::kWidth, 1100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The world is only needed to exist before the widget is built.
        Q_UNUSED(w);
    }
    // The window owns the widget through its parent, so the widget is destroyed with the Drawer.
    QWidget window;
    NewPaintEditWidget *widget = nullptr;
};
} // namespace

class TestPaintEditWidget : public QObject
{
    Q_OBJECT
private slots:
    void tabsSwitch();
    void promptEnablesButtonsAndCounts();
    void aPromptOfBlanksIsEmpty_data();
    void aPromptOfBlanksIsEmpty();
    void chipsAndTilesSelect();
    void styleTilesShowTheirPictures();
    void chosenRatioIsBroughtIntoView();
    void advancedOptionsDropDowns();
    void pickingAndDroppingPictures();
    void mixAndDescribeButtons();
    void paintingPageHoldsTheDrawer();
};

void TestPaintEditWidget::tabsSwitch()
{
    PaintEditorWorld w;
    Drawer d(w);
    // Three tabs; the first one is current and visible from the start.
    QCOMPARE(d.widget->tabs().size(), size_t(3));
    QCOMPARE(d.widget->currentTab(), 0);
    QVERIFY(d.widget->paintTab()->isVisible());
    click(d.widget->tabs()[1]);
    QVERIFY(d.widget->mixTab()->isVisible());
    QVERIFY(!d.widget->paintTab()->isVisible());
    click(d.widget->tabs()[2]);
    QVERIFY(d.widget->imageToTextTab()->isVisible());
    // The drawer and the page share one editor.
    QCOMPARE(d.widget->controller(), w.editor());
}

void TestPaintEditWidget::promptEnablesButtonsAndCounts()
{
    PaintEditorWorld w;
    Drawer d(w);
    PaintTabWidget *tab = d.widget->paintTab();
    // With an empty prompt both buttons are disabled, and clicking them must send no request. The
    // test waits for pending sends before checking the request list is empty.
    QVERIFY(!tab->imagineButton()->isEnable());
    QVERIFY(!tab->shortenButton()->isEnable());
    click(tab->imagineButton());
    click(tab->shortenButton());
    QVERIFY(w.world.awaitSentRequests());
    QVERIFY(w.world.ai().requests().empty());
    QCOMPARE(tab->counter()->text(), QStringLiteral("0/2000"));

    QTextEdit *field = tab->promptBox()->textEdit();
    field->setFocus();
    typeText(field, QStringLiteral("猫"));
    QVERIFY(tab->imagineButton()->isEnable());
    QVERIFY(tab->shortenButton()->isEnable());
    QCOMPARE(tab->counter()->text(), QStringLiteral("1/2000"));
    // A character outside the basic plane counts two.
    typeText(field, QStringLiteral("🦊"));
    QCOMPARE(tab->counter()->text(), QStringLiteral("3/2000"));
    // The controller holds the typed characters joined in order, the same text the counter
    // measured.
    QCOMPARE(d.widget->controller()->promptController(), QStringLiteral("猫🦊"));

    // Text written into the editor from elsewhere (the pane's examples) shows in the box.
    d.widget->controller()->promptController.set(QStringLiteral("一只非洲雄狮"));
    QCOMPARE(tab->promptBox()->text(), QStringLiteral("一只非洲雄狮"));
}

void TestPaintEditWidget::aPromptOfBlanksIsEmpty_data()
{
    // Each key, with its text: the key-click helper knows ASCII keys, an input method gives the rest.
    QTest::addColumn<QList<int>>("keys");
    // Keys are clicked first, then each character of texts is typed. Each input adds one character
    // to the prompt.
    QTest::addColumn<QString>("texts");
    QTest::addColumn<bool>("asks");
    QTest::newRow("one blank") << QList<int>{Qt::Key_Space} << QString() << false;
    QTest::newRow("blanks and a line break")
        << QList<int>{Qt::Key_Space, Qt::Key_Space, Qt::Key_Return, Qt::Key_Space} << QString() << false;
    QTest::newRow("a full-width blank") << QList<int>{} << QStringLiteral("\u3000") << false;
    // One space, then a word and a full-width blank: three characters, and the prompt is not
    // blank, so the buttons turn on.
    QTest::newRow("a word between blanks") << QList<int>{Qt::Key_Space} << QStringLiteral("猫\u3000") << true;
}

void TestPaintEditWidget::aPromptOfBlanksIsEmpty()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, texts);
    QFETCH(bool, asks);
    PaintEditorWorld w;
    Drawer d(w);
    PaintTabWidget *tab = d.widget->paintTab();
    QTextEdit *field = tab->promptBox()->textEdit();
    click(field);
    // The click focuses the field, but focus may arrive later, so the test waits for it.
    QTRY_VERIFY(field->hasFocus());
    for (int key : keys)
        QTest::keyClick(field, Qt::Key(key));
    for (QChar c : texts)
        typeText(field, QString(c));
    // Spaces and Return each add one character. For example, "blanks and a line break" types 4,
    // and the counter reads "4/2000" even though the prompt counts as empty.
    const int typed = int(keys.size() + texts.size());
    QCOMPARE(d.widget->controller()->promptController().size(), qsizetype(typed));
    QCOMPARE(tab->counter()->text(), QString::number(typed) + QStringLiteral("/2000"));
    QCOMPARE(tab->imagineButton()->isEnable(), asks);
    QCOMPARE(tab->shortenButton()->isEnable(), asks);
    // Rows where the buttons are enabled stop here. Only blank prompts go on to prove that
    // clicking sends nothing.
    if (asks)
        return;
    click(tab->imagineButton());
    click(tab->shortenButton());
    QVERIFY(w.world.awaitSentRequests());
    QVERIFY(w.world.ai().requests().empty());
}

void TestPaintEditWidget::chipsAndTilesSelect()
{
    PaintEditorWorld w;
    Drawer d(w);
    PaintTabWidget *tab = d.widget->paintTab();
    NewPainEditController *c = d.widget->controller();
    // Five ratio chips and nineteen style tiles. Chip 3 is 16:9 and tile 1 is the star style.
    QCOMPARE(tab->ratioChips().size(), size_t(5));
    QCOMPARE(tab->styleTiles().size(), size_t(19));
    click(tab->ratioChips()[3]);
    QCOMPARE(c->curRatio(), &AiPaintRadioModeEnum::radio_16_9);
    QVERIFY(tab->ratioChips()[3]->isSelected());
    // Clicking a selected chip again clears the ratio to null and removes the selection.
    click(tab->ratioChips()[3]);
    QVERIFY(!c->curRatio());
    QVERIFY(!tab->ratioChips()[3]->isSelected());
    click(tab->styleTiles()[1]);
    QCOMPARE(c->curStyleMode(), &AiPaintStyleModeEnum::star);
    QVERIFY(tab->styleTiles()[1]->isSelected());

    click(d.widget->tabs()[1]);
    // The mix tab has its own three dimension chips. Index 1 is "2:3" (portrait), and it toggles
    // the same way.
    const auto &dims = d.widget->mixTab()->dimensionChips();
    QCOMPARE(dims.size(), size_t(3));
    QCOMPARE(dims[1]->text(), QStringLiteral("2:3"));
    click(dims[1]);
    QCOMPARE(c->curDimensionsMode(), &AiPaintDimensionsModeEnum::portrait);
    click(dims[1]);
    QVERIFY(!c->curDimensionsMode());
}

void TestPaintEditWidget::styleTilesShowTheirPictures()
{
    PaintEditorWorld w;
    Drawer d(w);
    std::vector<QImage> seen;
    for (PaintStyleTile *tile : d.widget->paintTab()->styleTiles()) {
        QVERIFY2(!tile->picture().isNull(), qPrintable(tile->word()));
        // Each tile must hold a 160×160 picture. Every new image is compared with all earlier
        // ones, so any repeated picture fails and is named by the tile's word.
        QCOMPARE(tile->picture().size(), QSize(160, 160));
        // Each style has a picture of its own.
        const QImage image = tile->picture().toImage();
        for (const QImage &other : seen)
            QVERIFY2(image != other, qPrintable(tile->word()));
        seen.push_back(image);
    }
}

void TestPaintEditWidget::chosenRatioIsBroughtIntoView()
{
    // The world starts with a 9:16 ratio (chip 4) and the clearFacialFeatures style, which is tile
    // 18, the last one.
    PaintEditorWorld w({{"ratio", "radio_9_16"}, {"style", "clearFacialFeatures"}});
    Drawer d(w);
    PaintTabWidget *tab = d.widget->paintTab();
    QVERIFY(tab->ratioChips()[4]->isSelected());
    QScrollBar *styles = tab->styleRow()->horizontalScrollBar();
    // Scrolling to the chosen tile happens after layout, so the test waits until the row has moved
    // off zero.
    QTRY_VERIFY(styles->value() > 0);
    const QRect visible = tab->styleRow()->viewport()->rect();
    QWidget *chosen = tab->styleTiles()[18];
    // Intersecting, not containing, is enough: the tile only needs to be at least partly in view.
    QVERIFY(visible.intersects(QRect(chosen->mapTo(tab->styleRow()->viewport(), QPoint()), chosen->size())));
}

void TestPaintEditWidget::advancedOptionsDropDowns()
{
    PaintEditorWorld w;
    Drawer d(w);
    PaintTabWidget *tab = d.widget->paintTab();
    NewPainEditController *c = d.widget->controller();
    // The six drop-downs stay hidden until the advanced row is clicked. Only the fourth (quality)
    // starts with a preset value.
    QVERIFY(!tab->dropViews()[0]->isVisible());
    click(tab->advancedRow());
    QVERIFY(c->showAdvanced());
    QCOMPARE(tab->dropViews().size(), size_t(6));
    QStringList faces;
    for (AiPaintDropView *drop : tab->dropViews()) {
        QVERIFY(drop->isVisible());
        faces << drop->face()->text();
    }
    QCOMPARE(faces, (QStringList{"请选择", "请选择", "请选择", "高清", "请选择", "请选择"}));

    // Open the light menu, choose a line: it closes and the face shows the choice.
    AiPaintDropView *light = tab->dropViews()[2];
    // Clicking 20 pixels in keeps away from the face's icon area, which on a chosen face clears
    // the value instead of opening the menu.
    click(light->face(), QPoint(20, light->face()->height() / 2));
    QVERIFY(c->lightMenuOpen());
    QWidget *menu = light->menu();
    QVERIFY(menu);
    // The opened menu is never narrower than its face.
    QVERIFY(menu->width() >= light->face()->width());
    // Menu lines are found by object name, which matches their shown text.
    QWidget *line = menu->findChild<QWidget *>(QStringLiteral("阳光"));
    QVERIFY(line);
    click(line);
    QCOMPARE(c->curLightMode(), &AiPaintLightModeEnum::sunLight);
    // The menu may close after the click returns, so the test waits for it.
    QTRY_VERIFY(!c->lightMenuOpen());
    QCOMPARE(light->face()->text(), QStringLiteral("阳光"));

    // Choosing it again keeps it.
    click(light->face(), QPoint(20, light->face()->height() / 2));
    // Choosing the same line again keeps the choice; it does not toggle it off.
    click(light->menu()->findChild<QWidget *>(QStringLiteral("阳光")));
    QCOMPARE(c->curLightMode(), &AiPaintLightModeEnum::sunLight);
    QTRY_VERIFY(!c->lightMenuOpen());

    // Over a chosen face the close icon clears without opening the menu.
    AiPaintDropFace *face = tab->dropViews()[3]->face();
    // The clear icon appears only while the pointer hovers over a chosen face, so the test moves
    // the mouse there first.
    QTest::mouseMove(face, face->rect().center());
    QTRY_VERIFY(face->showsClear());
    click(face, face->iconRect().center());
    QVERIFY(!c->curQualityMode());
    QVERIFY(!c->qualityMenuOpen());
    QCOMPARE(face->text(), QStringLiteral("请选择"));

    // A second click on the advanced row hides the drop-downs again.
    click(tab->advancedRow());
    QVERIFY(!tab->dropViews()[0]->isVisible());
}

void TestPaintEditWidget::pickingAndDroppingPictures()
{
    PaintEditorWorld w;
    ListPicker picker;
    // The picker is installed before the drawer is built and is removed at the end.
    FilePicker::install(&picker);
    Drawer d(w);
    NewPainEditController *c = d.widget->controller();
    PaintImageSlotRow *row = d.widget->paintTab()->baseImages()->slotRow();
    picker.paths = QStringList{w.picture(QStringLiteral("a.png")), w.picture(QStringLiteral("b.png"))};
    click(row->addSlot());
    QCOMPARE(picker.kinds, std::vector<FilePicker::Kind>{FilePicker::Kind::image});
    // The base-image list always has three places. Picking two files fills two of them and leaves
    // the third empty.
    QCOMPARE(c->imageList.size(), 3);

    // A dropped document is refused with a toast; a dropped picture fills the last place.
    dropFiles(row->addSlot(), {w.file(QStringLiteral("guide.pdf"), "%PDF-1.4\n")});
    QCOMPARE(c->imageList.size(), 3);
    QCOMPARE(w.world.feedback.toastTexts(), QStringList{QStringLiteral("只能选择图片文件")});
    dropFiles(row->addSlot(), {w.picture(QStringLiteral("c.png"))});
    QTRY_COMPARE(c->imageList.size(), 3);
    QVERIFY(!c->imageList.items().back().isEmpty());
    // Once every place is filled, the add slot is gone (null).
    QTRY_VERIFY(!row->addSlot());

    // Deleting a picture by its hover icon brings the add slot back.
    QTRY_COMPARE(row->findChildren<AiPaintImageView *>().size(), qsizetype(3));
    AiPaintImageView *first = row->findChildren<AiPaintImageView *>().first();
    QTest::mouseMove(first, first->rect().center());
    QTRY_VERIFY(first->deleteButton()->isVisible());
    click(first->deleteButton());
    QCOMPARE(c->imageList.size(), 3);
    // After a delete the list still has three places; the empty one moves to the end.
    QCOMPARE(c->imageList.items().back(), QString());
    QTRY_VERIFY(row->addSlot());

    // A drop of two files on the describe slot keeps the first.
    const QString one = w.picture(QStringLiteral("one.png")), two = w.picture(QStringLiteral("two.png"));
    click(d.widget->tabs()[2]);
    dropFiles(d.widget->imageToTextTab()->slotRow()->addSlot(), {one, two});
    // Only the first of the two dropped paths is kept.
    QCOMPARE(c->imageToTxtList.items(), std::vector<QString>{one});
    FilePicker::install(nullptr);
}

void TestPaintEditWidget::mixAndDescribeButtons()
{
    PaintEditorWorld w;
    Drawer d(w);
    NewPainEditController *c = d.widget->controller();
    click(d.widget->tabs()[1]);
    PaintMixTabWidget *mix = d.widget->mixTab();
    QVERIFY(!mix->mixButton()->isEnable());
    click(mix->mixButton());
    // Files are given to the controller directly, not through the picker, which turns the mix
    // button on.
    c->selectImageFileForMix(w.picked({w.picture(QStringLiteral("a.png")), w.picture(QStringLiteral("b.png"))}));
    QVERIFY(mix->mixButton()->isEnable());
    click(mix->mixButton());
    // The card count is per world, so after the describe request it goes from 1 to 2.
    QVERIFY(w.waitForCards(1));
    QCOMPARE(w.world.ai().requestsTo(paint_paths::blend).size(), size_t(1));
    // After the blend request, the mix button is disabled again.
    QVERIFY(!mix->mixButton()->isEnable());

    click(d.widget->tabs()[2]);
    PaintImageToTextTabWidget *describe = d.widget->imageToTextTab();
    QVERIFY(!describe->describeButton()->isEnable());
    c->selectImageFileForImageToTxt(w.picked({w.picture(QStringLiteral("c.png"))}));
    QVERIFY(describe->describeButton()->isEnable());
    click(describe->describeButton());
    QVERIFY(w.waitForCards(2));
    QCOMPARE(w.world.ai().requestsTo(paint_paths::describe).size(), size_t(1));
}

void TestPaintEditWidget::paintingPageHoldsTheDrawer()
{
    // As "画同款" opens the page: the work's prompt, ratio and style.
    PaintEditorWorld w({{"prompt", "一只猫"}, {"ratio", "radio_16_9"}, {"style", "cyberpunk"}});
    QWidget window;
    window.resize(1280, 800);
    auto *page = new NewPaintPanelView(&window);
    page->resize(window.size());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    NewPaintEditWidget *drawer = page->editDrawer();
    // The drawer is docked on the right at its fixed width and takes the page's full height: x =
    // 1280 − kWidth, height 800.
    QCOMPARE(drawer->geometry(), QRect(1280 - NewPaintEditWidget::kWidth, 0, NewPaintEditWidget::kWidth, 800));
    QVERIFY(drawer->isVisible());
    // The page registered the editor the drawer and the pane use.
    QCOMPARE(drawer->controller(), w.editor());
    PaintTabWidget *tab = drawer->paintTab();
    QCOMPARE(tab->promptBox()->text(), QStringLiteral("一只猫"));
    QVERIFY(tab->ratioChips()[3]->isSelected());
    QCOMPARE(drawer->controller()->curStyleMode(), &AiPaintStyleModeEnum::cyberpunk);

    // The user has no tasks yet: an example replaces what the box holds.
    QTRY_VERIFY(page->pane()->emptyState()->isVisible());
    // Takes the second example's name and prompt. The button is found by its shown text; if
    // several match, the last one is kept.
    const auto &[name, prompt] = NewHomePaintConversationListView::examples()[1];
    NewAiBtnView *example = nullptr;
    for (NewAiBtnView *b : page->pane()->emptyState()->findChildren<NewAiBtnView *>())
        example = b->text() == name ? b : example;
    QVERIFY(example);
    click(example);
    // The example's prompt replaces the box's earlier text and turns the imagine button on.
    QCOMPARE(tab->promptBox()->text(), prompt);
    QVERIFY(tab->imagineButton()->isEnable());
}

QTEST_MAIN(TestPaintEditWidget)
#include "tst_paint_edit_widget.moc"

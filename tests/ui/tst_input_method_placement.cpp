// Typing through an input method: its candidate window opens where the input method is told
// the caret is, mapped to the screen as Qt maps it (the focus object's answer through the
// input item's transform, then the window's place). That is the caret the field draws, in
// every multi-line field however its inner space is made, in a field whose page moved after it
// took the focus; and the sign-in page's digit fields take no input method at all.

#include "account/view/login_field_frame.h"
#include "chat/view/growing_text_edit.h"
#include "knowledge/view/file_data_set_edit_view.h"
#include "paint/view/paint_custom_zoom_dialog.h"
#include "ui/widgets/ai_input_view.h"
#include "ui/widgets/input_method_placement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <memory>

namespace {
// A multi-line field as a page builds it, standing in `host`.
struct FieldKind {
    const char *name;
    std::function<QAbstractScrollArea *(QWidget *host)> build;
};

template <typename Editor> Editor *firstEditor(QWidget *root) { return root->findChild<Editor *>(); }

QAbstractScrollArea *aiInput(QWidget *host, int lines, AiInputOptions options = {})
{
    auto *view = new AiInputView(QString(), lines, QString(), QStringLiteral("提示"), {}, options, host);
    host->layout()->addWidget(view);
    return view->textEdit();
}

const std::vector<FieldKind> &fieldKinds()
{
    static const std::vector<FieldKind> kinds{
        {"feedback description", [](QWidget *host) { return aiInput(host, 6); }},
        {"painting prompt",
         [](QWidget *host) {
             AiInputOptions options; // as the painting page sets it: a clear icon, room for the counter
             options.isNeedClearIcon = true;
             options.contentPadding = QMargins(12, 12, 12, 24);
             return aiInput(host, 3, options);
         }},
        {"knowledge-base description",
         [](QWidget *host) -> QAbstractScrollArea * {
             auto *view = new FileDataSetEditView(nullptr, host);
             host->layout()->addWidget(view);
             return firstEditor<QPlainTextEdit>(view);
         }},
        {"zoom prompt",
         [](QWidget *host) -> QAbstractScrollArea * {
             auto *dialog = new PaintCustomZoomDialog(QString(), {}, host);
             host->layout()->addWidget(dialog);
             return firstEditor<QPlainTextEdit>(dialog);
         }},
        {"composer",
         [](QWidget *host) -> QAbstractScrollArea * {
             auto *field = new GrowingTextEdit(16, 200, host);
             host->layout()->addWidget(field);
             return field;
         }},
    };
    return kinds;
}

// Where the input method puts its window, on the screen.
QRect inputMethodCaret(const QWidget *window)
{
    const QRectF rect = QGuiApplication::inputMethod()->cursorRectangle();
    return {window->mapToGlobal(rect.topLeft().toPoint()), rect.size().toSize()};
}

// The caret the editor draws, on the screen.
QRect drawnCaret(QAbstractScrollArea *editor)
{
    QRect rect;
    if (auto *text = qobject_cast<QTextEdit *>(editor))
        rect = text->cursorRect();
    else
        rect = static_cast<QPlainTextEdit *>(editor)->cursorRect();
    return {editor->viewport()->mapToGlobal(rect.topLeft()), rect.size()};
}

bool inputMethodOn(QObject *field)
{
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(field, &query);
    return query.value(Qt::ImEnabled).toBool();
}

// Text as the input method commits it.
void commit(QWidget *field, const QString &text)
{
    QInputMethodEvent typed;
    typed.setCommitString(text);
    QCoreApplication::sendEvent(field, &typed);
}

// The two carets meet: the same top left within a pixel of rounding.
bool onCaret(const QRect &told, const QRect &drawn)
{
    return (told.topLeft() - drawn.topLeft()).manhattanLength() <= 2 && told.height() > 0;
}
} // namespace

class TestInputMethodPlacement : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QWidget> m_window;

    QWidget *showWindow()
    {
        m_window = std::make_unique<QWidget>();
        new QVBoxLayout(m_window.get());
        m_window->resize(900, 700);
        return m_window.get();
    }

private slots:
    void initTestCase() { InputMethodPlacement::install(); }
    void cleanup() { m_window.reset(); }

    void theWindowOpensOnTheCaretOfEveryMultiLineField_data()
    {
        QTest::addColumn<int>("kind");
        for (size_t i = 0; i < fieldKinds().size(); ++i)
            QTest::newRow(fieldKinds()[i].name) << int(i);
    }
    void theWindowOpensOnTheCaretOfEveryMultiLineField()
    {
        QFETCH(int, kind);
        QWidget *window = showWindow();
        QAbstractScrollArea *editor = fieldKinds()[size_t(kind)].build(window);
        QVERIFY(editor);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
        QTRY_COMPARE(QApplication::focusWidget(), editor);
        QVERIFY(inputMethodOn(editor));

        // At the start, after a line and a half, and scrolled down by many lines.
        QVERIFY2(onCaret(inputMethodCaret(window), drawnCaret(editor)), "at the start");
        commit(editor, QStringLiteral("第一行"));
        QTest::keyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
        commit(editor, QStringLiteral("第二行"));
        QTest::keyClicks(editor, QStringLiteral(" ab"));
        QVERIFY2(onCaret(inputMethodCaret(window), drawnCaret(editor)), "on the second line");
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
            commit(editor, QStringLiteral("行"));
        }
        QVERIFY2(onCaret(inputMethodCaret(window), drawnCaret(editor)), "scrolled");
    }

    // A field takes the focus before its page has its place (the sign-in page at start): once
    // the page moves, the input method knows where the field went.
    void aFocusedFieldWhosePageMovesTellsTheInputMethod()
    {
        QWidget *window = showWindow();
        auto *page = new QWidget(window);
        page->setGeometry(0, 0, 400, 200);
        auto *contact = new AiInputView(QString(), 1, QString(), QStringLiteral("联系方式"), {}, {}, page);
        contact->setGeometry(20, 20, 300, 60);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QLineEdit *field = contact->lineEdit();
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(30, field->height() / 2));
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QTest::keyClicks(field, QStringLiteral("abc"));
        const auto fieldCaret = [field] {
            QInputMethodQueryEvent query(Qt::ImCursorRectangle);
            QCoreApplication::sendEvent(field, &query);
            const QRect rect = query.value(Qt::ImCursorRectangle).toRect();
            return QRect(field->mapToGlobal(rect.topLeft()), rect.size());
        };
        QVERIFY(onCaret(inputMethodCaret(window), fieldCaret()));
        page->move(380, 260);
        QVERIFY(onCaret(inputMethodCaret(window), fieldCaret()));
    }

    // The phone and code fields take digits from the keys: no input method composes there.
    void theSignInDigitFieldsTakeNoInputMethod()
    {
        LoginFieldFrame phone(QStringLiteral("请输入手机号"), 11);
        QVERIFY(!inputMethodOn(phone.lineEdit()));
        QTest::keyClicks(phone.lineEdit(), QStringLiteral("1a3"));
        QCOMPARE(phone.lineEdit()->text(), QStringLiteral("13"));
    }
};

QTEST_MAIN(TestInputMethodPlacement)
#include "tst_input_method_placement.moc"

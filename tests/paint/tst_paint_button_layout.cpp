/*
 * Table-driven tests for the paint button layout. paintButtonRows turns an action name and a list
 * of button records into labelled rows of chips. paintButtonTap sorts a custom id into a tap kind.
 * The helpers build button records and flatten the rows into one string, so each expected value
 * checks row labels, chip order and emoji marks all at once.
 */
#include "paint/paint_button_layout.h"

#include <QtTest>

namespace {
// A null argument leaves that field default-constructed. This lets a row test a button with no
// label or no custom id, which is a different case from an empty string.
MidjourneyButtonsInfo button(const char *label, const char *customId, const char *emoji = nullptr)
{
    MidjourneyButtonsInfo b;
    if (label)
        b.label = QString::fromUtf8(label);
    if (customId)
        b.customId = QString::fromUtf8(customId);
    if (emoji)
        b.emoji = QString::fromUtf8(emoji);
    return b;
}

// "label: chip chip | label: ..." with chips as shown.
QString shown(const std::vector<PaintButtonRow> &rows)
{
    QStringList out;
    for (const PaintButtonRow &row : rows) {
        QStringList chips;
        for (const PaintButtonChip &c : row.chips)
            chips << c.text + (c.emoji ? QStringLiteral("*") : QString());
        // The label and its chips are joined with no separator, so a row without chips shows as
        // its bare label, as in the empty-buttons row.
        out << row.label + chips.join(QLatin1Char(' '));
    }
    return out.join(QStringLiteral(" | "));
}

using Buttons = std::vector<MidjourneyButtonsInfo>;
} // namespace

// Registering the vector type lets QTest::addColumn and QFETCH carry a whole button list as one
// data column.
Q_DECLARE_METATYPE(Buttons)

class TestPaintButtonLayout : public QObject
{
    Q_OBJECT
private slots:
    void rowsFollowTheAction_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<Buttons>("buttons");
        QTest::addColumn<QString>("expected");
        // The expected string drops the button with no label, the one with no custom id and the
        // one whose id is of an unlisted kind. It keeps upsample 1 and 2 first although V2 comes
        // first in the input, so rows follow a fixed order, not input order.
        const Buttons grid{button("V2", "MJ::JOB::variation::2::h"), button("U1", "MJ::JOB::upsample::1::h"),
                           button("\xF0\x9F\x94\x84", "MJ::JOB::reroll::0::h::SOLO"), button("U2", "MJ::JOB::upsample::2::h"),
                           button("Other", "MJ::JOB::other"), button(nullptr, "MJ::JOB::upsample::3::h"),
                           button("U4", nullptr)};
        QTest::newRow("grid") << "IMAGINE" << grid
                              << QStringLiteral("放大：选中1 选中2 | 变换：变换2 | 重做：\U0001F504*");
        // With no buttons at all, all three row labels are still shown, each with no chips.
        QTest::newRow("no buttons still shows the rows") << "VARIATION" << Buttons{}
                                                         << QStringLiteral("放大： | 变换： | 重做：");
        // The custom zoom and square buttons produce no chip. The four pan buttons have empty
        // labels and still show, each as an emoji chip.
        const Buttons upscale{button("Vary (Strong)", "MJ::JOB::high_variation::1::h::SOLO"),
                              button("Vary (Subtle)", "MJ::JOB::low_variation::1::h::SOLO"),
                              button("Vary (Region)", "MJ::Inpaint::1::h::SOLO"),
                              button("Zoom Out 2x", "MJ::Outpaint::50::1::h::SOLO"),
                              button("Zoom Out 1.5x", "MJ::Outpaint::75::1::h::SOLO"),
                              button("Custom Zoom", "MJ::CustomZoom::h"),
                              button("", "MJ::JOB::pan_left::1::h::SOLO"),
                              button("", "MJ::JOB::pan_right::1::h::SOLO"),
                              button("", "MJ::JOB::pan_up::1::h::SOLO"),
                              button("", "MJ::JOB::pan_down::1::h::SOLO"),
                              button("Make Square", "MJ::JOB::square")};
        QTest::newRow("upscale") << "UPSCALE" << upscale
                                 << QStringLiteral("调整:强变化 弱变化 | 扩图:扩2倍 扩1.5倍 | 平移:\u2B05\uFE0F* "
                                                   "\u27A1\uFE0F* \u2B06\uFE0F* \uFE0F\u2B07\uFE0F*");
        // The second button's label "x" is not its chip text: its chip shows only the emoji mark.
        // The details button shows as text with no mark.
        const Buttons shorten{button("1\xEF\xB8\x8F\xE2\x83\xA3", "MJ::Job::PromptAnalyzer::h::1", "1\xEF\xB8\x8F\xE2\x83\xA3"),
                              button("x", "MJ::Job::PromptAnalyzer::h::2"),
                              button("Show Details", "MJ::Job::PromptAnalyzer::h::SOLO::details")};
        QTest::newRow("shorten") << "SHORTEN" << shorten << QStringLiteral("调整:1\uFE0F\u20E3* * 详情");
        // Matching on label is case-sensitive: "u1" does not match, so every row stays empty.
        QTest::newRow("labels are exact") << "IMAGINE" << Buttons{button("u1", "MJ::JOB::upsample::1::h")}
                                          << QStringLiteral("放大： | 变换： | 重做：");
    }
    void rowsFollowTheAction()
    {
        QFETCH(QString, action);
        QFETCH(Buttons, buttons);
        QFETCH(QString, expected);
        QCOMPARE(shown(paintButtonRows(action, buttons)), expected);
    }

    void tapsByCustomId_data()
    {
        QTest::addColumn<QString>("customId");
        QTest::addColumn<int>("tap");
        QTest::newRow("custom zoom") << "MJ::CustomZoom::h" << int(PaintButtonTap::customZoomDialog);
        QTest::newRow("inpaint") << "MJ::Inpaint::1::h::SOLO" << int(PaintButtonTap::modal);
        QTest::newRow("prompt analyzer") << "MJ::Job::PromptAnalyzer::h::1" << int(PaintButtonTap::modal);
        QTest::newRow("pic reader") << "MJ::Job::PicReader::1" << int(PaintButtonTap::modal);
        QTest::newRow("upscale") << "MJ::JOB::upsample::1::h" << int(PaintButtonTap::plain);
        // The custom id is matched case-sensitively, so a lower-case inpaint id falls back to a
        // plain tap.
        QTest::newRow("case matters") << "MJ::inpaint::1" << int(PaintButtonTap::plain);
    }
    void tapsByCustomId()
    {
        QFETCH(QString, customId);
        QFETCH(int, tap);
        QCOMPARE(int(paintButtonTap(customId)), tap);
    }
};

QTEST_GUILESS_MAIN(TestPaintButtonLayout)
#include "tst_paint_button_layout.moc"

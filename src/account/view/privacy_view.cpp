/*
 * Turns a sentence into rich text in which each link word is an anchor whose href is its segment's
 * index. A tap maps that index back to the segment and passes the segment's text to the callback.
 */
#include "account/view/privacy_view.h"

PrivacyView::PrivacyView(const QString &text, const QStringList &linkWords, TextStyle style, TextStyle linkStyle,
                         std::function<void(const QString &)> onTap, QWidget *parent)
    : QLabel(parent), m_segments(split(text, linkWords))
{
    setTextFormat(Qt::RichText);
    // Links only: the label shows the pointing hand over them and reports the tap.
    setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    setOpenExternalLinks(false);
    setText(_html(style, linkStyle));
    connect(this, &QLabel::linkActivated, this, [this, onTap = std::move(onTap)](const QString &href) {
        // The href is the decimal index written by _html; the range check drops any index outside
        // m_segments.
        const qsizetype index = href.toLongLong();
        if (onTap && index >= 0 && index < qsizetype(m_segments.size()))
            onTap(m_segments[size_t(index)].text);
    });
}

std::vector<PrivacyView::Segment> PrivacyView::split(const QString &text, const QStringList &linkWords)
{
    std::vector<Segment> out;
    qsizetype position = 0;
    // Each pass takes the earliest remaining match of any word, emits the plain run before it and
    // then the word. For example, "a《x》b" with the word "《x》" gives "a", then the link "《x》", then
    // "b".
    while (true) {
        qsizetype best = -1;
        QString bestWord;
        for (const QString &word : linkWords) {
            // An empty word matches at every position and would never move position forward, which
            // would loop forever.
            if (word.isEmpty())
                continue;
            const qsizetype at = text.indexOf(word, position);
            if (at >= 0 && (best < 0 || at < best)) {
                best = at;
                bestWord = word;
            }
        }
        if (best < 0)
            break;
        if (best > position)
            out.push_back({text.mid(position, best - position), false});
        out.push_back({bestWord, true});
        position = best + bestWord.size();
    }
    // Text after the last link becomes a final plain segment; text with no link word at all
    // becomes a single plain segment.
    if (position < text.size())
        out.push_back({text.mid(position), false});
    return out;
}

QString PrivacyView::_html(TextStyle style, TextStyle linkStyle) const
{
    const auto css = [](TextStyle s) {
        return QStringLiteral("color:%1;font-size:%2px;").arg(s.color.name(QColor::HexRgb), QString::number(s.pixelSize));
    };
    QString html;
    for (size_t i = 0; i < m_segments.size(); ++i) {
        const Segment &segment = m_segments[i];
        // Escaping keeps "<", ">" and "&" in the sentence from being read as markup.
        const QString escaped = segment.text.toHtmlEscaped();
        if (segment.isLink)
            html += QStringLiteral("<a href=\"%1\" style=\"text-decoration:none;%2\">%3</a>")
                        .arg(QString::number(i), css(linkStyle), escaped);
        else
            html += QStringLiteral("<span style=\"%1\">%2</span>").arg(css(style), escaped);
    }
    return html;
}

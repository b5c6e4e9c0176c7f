#pragma once

#include <QColor>
#include <QLabel>
#include <QStringList>

#include <functional>
#include <vector>

// A sentence with tappable words in it (the consent sentence of the sign-in page).
class PrivacyView : public QLabel
{
    Q_OBJECT
public:
    struct TextStyle {
        QColor color;
        int pixelSize = 14;
    };
    struct Segment {
        QString text;
        bool isLink = false;
        bool operator==(const Segment &) const = default;
    };

    PrivacyView(const QString &text, const QStringList &linkWords, TextStyle style, TextStyle linkStyle,
                std::function<void(const QString &word)> onTap, QWidget *parent = nullptr);

    // `text` cut at the earliest occurrence of any link word, left to right; on a tie the
    // word earlier in `linkWords` wins. Empty plain pieces are dropped.
    static std::vector<Segment> split(const QString &text, const QStringList &linkWords);

    const std::vector<Segment> &segments() const { return m_segments; }

private:
    QString _html(TextStyle style, TextStyle linkStyle) const;

    std::vector<Segment> m_segments;
};

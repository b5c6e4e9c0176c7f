#pragma once

#include <QSyntaxHighlighter>

// The Java grammar with the a11y-dark colours; text no rule matches keeps the document's
// colour. Block comments and text blocks carry over line ends.
class JavaSyntaxHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    // The a11y-dark colours of the token kinds.
    static QColor keywordColor() { return QColor::fromRgb(0xDCC6E0); }
    static QColor commentColor() { return QColor::fromRgb(0xD4D0AB); }
    static QColor stringColor() { return QColor::fromRgb(0xABE338); }
    static QColor numberColor() { return QColor::fromRgb(0xF5AB35); } // also literals, types, meta
    static QColor titleColor() { return QColor::fromRgb(0x00E0E0); }

    explicit JavaSyntaxHighlighter(QTextDocument *document);

protected:
    void highlightBlock(const QString &text) override;

private:
    enum State { normal = -1, inComment = 1, inTextBlock = 2 };
    void colour(qsizetype from, qsizetype length, const QColor &color);
};

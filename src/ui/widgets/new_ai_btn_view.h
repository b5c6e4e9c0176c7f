#pragma once

#include "ui/widgets/ink_well.h"

#include <QColor>
#include <QFont>

// The pill button. It draws an enabled or a disabled look but runs `onTap` in both:
// callers that must refuse a tap check their own state. The enabled fill is always
// kEnableColor.
class NewAiBtnView : public InkWell
{
    Q_OBJECT
public:
    struct TextStyle {
        QFont font;
        QColor color = Qt::white;
    };

    static inline const QColor kEnableColor{0xFF0257F6};

    NewAiBtnView(std::function<void()> onTap, const QString &text, int height, TextStyle textStyle, bool isEnable,
                 QColor unableColor, QWidget *parent = nullptr);

    void setIsEnable(bool isEnable);
    void setTextStyle(TextStyle textStyle);
    bool isEnable() const { return m_isEnable; }
    void setText(const QString &text);
    QString text() const { return m_text; }
    // The fill shown right now (hover included).
    QColor currentColor() const;

    // A label style: bold or not, pixel size, colour.
    static TextStyle style(int pixelSize, bool bold, QColor color = Qt::white);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    int m_height;
    TextStyle m_textStyle;
    bool m_isEnable;
    QColor m_unableColor;
};

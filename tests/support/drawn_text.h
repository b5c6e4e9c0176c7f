#pragma once

// The lines of text a widget paints, read from what it draws rather than from what it holds.

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QStringList>
#include <QTextItem>
#include <QWidget>

#include <algorithm>
#include <map>

namespace drawn_text {

// Records every run of text drawn, by baseline and then from left to right.
class RecordingEngine final : public QPaintEngine
{
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    std::map<int, std::map<qreal, QString>> runs;

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawTextItem(const QPointF &at, const QTextItem &item) override
    {
        // Icons drawn from the icon font (its private-use characters) are no text.
        const QString text = item.text();
        if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_PrivateUse; }))
            return;
        const QPointF where = painter()->deviceTransform().map(at);
        runs[qRound(where.y())][where.x()] += text;
    }
    Type type() const override { return QPaintEngine::User; }
};

class RecordingDevice final : public QPaintDevice
{
public:
    explicit RecordingDevice(QSize size) : m_size(size) {}
    QPaintEngine *paintEngine() const override { return &m_engine; }
    const RecordingEngine &engine() const { return m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return 0;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    QSize m_size;
    mutable RecordingEngine m_engine;
};

// The lines `w` and its children draw, top to bottom, each as it reads from the left.
inline QStringList linesOf(QWidget *w)
{
    RecordingDevice device(w->size());
    w->render(&device);
    QStringList lines;
    for (const auto &[y, row] : device.engine().runs) {
        QString line;
        for (const auto &[x, text] : row)
            line += text;
        lines << line;
    }
    return lines;
}
} // namespace drawn_text

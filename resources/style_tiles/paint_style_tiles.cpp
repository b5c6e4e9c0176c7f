// Draws the painting style tiles: one small picture per style, in the look the style names.
// Run by the build: paint_style_tiles <output folder>; writes one PNG per style under the
// file name the style enum gives its picture.

#include "model/paint/ai_paint_style_mode_enum.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

namespace {
// Side of every tile in pixels; every coordinate in the drawing functions assumes this 160 x 160
// square.
constexpr int kSide = 160;

using Draw = std::function<void(QPainter &, QRandomGenerator &)>;

// Fills only the band from y 0 to the given depth; scenes pass a smaller depth where hills or
// ground cover the rest.
void sky(QPainter &p, QColor top, QColor bottom, qreal to = kSide)
{
    QLinearGradient g(0, 0, 0, to);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(QRectF(0, 0, kSide, to), g);
}

// A band of hills whose crest waves around `base`.
void hills(QPainter &p, QColor color, qreal base, qreal amplitude, qreal waves, qreal phase)
{
    // The path starts at the bottom-left corner, follows the crest every 4 px from x 0 to 160, and
    // closes along the bottom, so everything under the crest is filled. waves is the number of
    // sine periods across the tile; for example, 1.3 gives a little more than one crest.
    QPainterPath path(QPointF(0, kSide));
    for (int x = 0; x <= kSide; x += 4)
        path.lineTo(x, base + amplitude * std::sin(x * waves / kSide * 2 * M_PI + phase));
    path.lineTo(kSide, kSide);
    path.closeSubpath();
    p.fillPath(path, color);
}

void stars(QPainter &p, QRandomGenerator &r, int count, QColor color)
{
    p.setPen(Qt::NoPen);
    // Each star gets its own alpha from 90 to 254, a radius from 0.6 to under 2.4, and a position
    // anywhere in the tile. The colour is a by-value copy, so changing its alpha stays local.
    for (int i = 0; i < count; ++i) {
        color.setAlpha(90 + r.bounded(165));
        p.setBrush(color);
        const qreal s = 0.6 + r.bounded(1.8);
        p.drawEllipse(QPointF(r.bounded(kSide), r.bounded(kSide)), s, s);
    }
}

void face(QPainter &p, QPointF c, qreal rx, QColor skin, QColor hair, qreal eye, bool detailed)
{
    // Draw order matters: the hair ellipse goes behind, the skin oval over it, then a hair chord
    // over the top half of the skin. Qt angles are in sixteenths of a degree, so 180 * 16 is 180°.
    // The function leaves the pen cleared.
    p.setPen(Qt::NoPen);
    p.setBrush(hair);
    p.drawEllipse(c + QPointF(0, -rx * 0.15), rx * 1.12, rx * 1.2);
    p.setBrush(skin);
    p.drawEllipse(c, rx, rx * 1.1);
    p.setBrush(hair);
    p.drawChord(QRectF(c.x() - rx * 1.05, c.y() - rx * 1.3, rx * 2.1, rx * 1.4), 0, 180 * 16);
    const qreal ey = c.y() + rx * 0.1;
    // Each eye is a white, an iris shifted down, and a small highlight up and to the left.
    // detailed adds a brown iris and a brow in a darker hair colour.
    for (const qreal side : {-1.0, 1.0}) {
        const QPointF e(c.x() + side * rx * 0.42, ey);
        p.setBrush(Qt::white);
        p.drawEllipse(e, eye, eye * 1.15);
        p.setBrush(detailed ? QColor(0x5a3b25) : QColor(0x3a2a7a));
        p.drawEllipse(e + QPointF(0, eye * 0.15), eye * 0.7, eye * 0.85);
        p.setBrush(Qt::white);
        p.drawEllipse(e + QPointF(-eye * 0.25, -eye * 0.2), eye * 0.25, eye * 0.25);
        if (detailed) {
            p.setPen(QPen(hair.darker(130), 2.2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(e + QPointF(-eye * 1.1, -eye * 1.7), e + QPointF(eye * 1.1, -eye * 1.9 + side * 0.5));
            p.setPen(Qt::NoPen);
        }
    }
    // Detailed faces also get a two-stroke nose. Every face gets a red mouth arc starting at 200°
    // and spanning 140°, the lower part of its ellipse.
    p.setPen(QPen(skin.darker(detailed ? 150 : 130), detailed ? 1.8 : 1.4, Qt::SolidLine, Qt::RoundCap));
    if (detailed) {
        p.drawLine(QPointF(c.x(), ey + rx * 0.1), QPointF(c.x() - rx * 0.08, ey + rx * 0.38));
        p.drawLine(QPointF(c.x() - rx * 0.08, ey + rx * 0.38), QPointF(c.x() + rx * 0.06, ey + rx * 0.4));
    }
    p.setPen(QPen(QColor(0xc0404a), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(c.x() - rx * 0.25, ey + rx * 0.35, rx * 0.5, rx * 0.3), 200 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
}

void cyberpunk(QPainter &p, QRandomGenerator &r)
{
    sky(p, QColor(0x12052b), QColor(0x5b0f5e));
    p.setPen(Qt::NoPen);
    // Nine buildings 18 px apart starting at x −6, each 14 to 29 px wide and 50 to 129 px tall.
    // Window strips repeat every 8 px, about a third are skipped, and each is cyan or magenta.
    for (int i = 0; i < 9; ++i) {
        const qreal w = 14 + r.bounded(16), h = 50 + r.bounded(80), x = i * 18 - 6;
        p.setBrush(QColor(0x1b0b33));
        p.drawRect(QRectF(x, kSide - h, w, h));
        for (int y = int(kSide - h) + 6; y < kSide - 8; y += 8) {
            if (r.bounded(3) == 0)
                continue;
            p.setBrush(r.bounded(2) ? QColor(0x19f2ff) : QColor(0xff2bd6));
            p.drawRect(QRectF(x + 3, y, w - 6, 2));
        }
    }
    p.setPen(QPen(QColor(0xff2bd6), 2));
    // The horizon at y 118 is drawn over the buildings. The grid lines fan out from (80, 118) to
    // the bottom edge at x −160 to 320 in steps of 20.
    p.drawLine(0, 118, kSide, 118);
    p.setPen(QPen(QColor(0x19f2ff), 1));
    for (int x = -160; x <= 320; x += 20)
        p.drawLine(QPointF(80, 118), QPointF(x, kSide));
}

void star(QPainter &p, QRandomGenerator &r)
{
    sky(p, QColor(0x020514), QColor(0x17124a));
    stars(p, r, 140, Qt::white);
    // The focal point lies up and to the left of the disc centre (82, 84), so the planet is lit
    // from that side.
    QRadialGradient planet(QPointF(70, 70), 50, QPointF(55, 55));
    planet.setColorAt(0, QColor(0xffb56b));
    planet.setColorAt(1, QColor(0x8a2d16));
    p.setBrush(planet);
    p.drawEllipse(QPointF(82, 84), 36, 36);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(240, 210, 170, 200), 4));
    // Rotates about the planet's centre, and save and restore keep the rotation from affecting
    // later drawing. The arc runs from 180° to 360°, the lower half of the ring, drawn over the
    // planet.
    p.save();
    p.translate(82, 84);
    p.rotate(-18);
    p.drawArc(QRectF(-62, -14, 124, 28), 180 * 16, 180 * 16);
    p.restore();
}

void anime(QPainter &p, QRandomGenerator &r)
{
    sky(p, QColor(0x8fd3ff), QColor(0xffd6ec));
    p.setPen(Qt::NoPen);
    // Eighteen pink petals at random spots, then a simple, not detailed, face.
    for (int i = 0; i < 18; ++i) {
        p.setBrush(QColor(255, 180, 210, 200));
        p.drawEllipse(QPointF(r.bounded(kSide), r.bounded(kSide)), 3, 2);
    }
    face(p, QPointF(80, 92), 42, QColor(0xffe3d3), QColor(0x6a4cc2), 11, false);
}

void japaneseComicsManga(QPainter &p, QRandomGenerator &)
{
    p.fillRect(QRect(0, 0, kSide, kSide), Qt::white);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x202020));
    for (int y = 0; y < kSide; y += 7) {
        // A halftone grid every 7 px with alternate rows shifted by 3. Dot radius grows with
        // distance from (110, 50) and is capped at 2.6 from 120 px out; for example, 60 px away
        // gives 1.3.
        for (int x = (y / 7) % 2 * 3; x < kSide; x += 7) {
            const qreal d = std::hypot(x - 110.0, y - 50.0) / 120.0;
            p.drawEllipse(QPointF(x, y), 2.6 * std::min(1.0, d), 2.6 * std::min(1.0, d));
        }
    }
    p.setPen(QPen(Qt::black, 1.2));
    // Forty speed lines, one every 9°, running from radius 30 to 130 around the same point, which
    // leaves a clear centre.
    for (int a = 0; a < 360; a += 9) {
        const qreal rad = a * M_PI / 180;
        p.drawLine(QPointF(110 + 30 * std::cos(rad), 50 + 30 * std::sin(rad)),
                   QPointF(110 + 130 * std::cos(rad), 50 + 130 * std::sin(rad)));
    }
    face(p, QPointF(64, 100), 34, Qt::white, QColor(0x111111), 9, false);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::NoBrush);
    // The outline matches face's skin oval, whose vertical radius is 1.1 × 34 = 37.4.
    p.drawEllipse(QPointF(64, 100), 34, 37.4);
}

void inkWashPaintingStyle(QPainter &p, QRandomGenerator &)
{
    sky(p, QColor(0xf3ecdc), QColor(0xe4d9c0));
    // Three ridges run from pale to dark, each lower, wavier and more opaque than the last, so
    // later ones cover earlier ones.
    hills(p, QColor(40, 40, 40, 70), 62, 22, 1.3, 0.4);
    hills(p, QColor(25, 25, 25, 120), 92, 18, 1.8, 2.1);
    hills(p, QColor(10, 10, 10, 200), 124, 10, 2.6, 4.0);
    p.setPen(QPen(QColor(20, 20, 20), 2, Qt::SolidLine, Qt::RoundCap));
    // A stalk with five short leaf strokes, then a red seal in the top-right corner.
    p.drawLine(QPointF(30, 150), QPointF(38, 110));
    for (int i = 0; i < 5; ++i)
        p.drawLine(QPointF(36 - i, 112 + i * 7), QPointF(20 + i * 6, 106 + i * 6));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xb8231f));
    p.drawRect(QRectF(128, 18, 14, 18));
}

void landscape(QPainter &p, QRandomGenerator &)
{
    // The sky reaches only to y 100; the hills and the water band from y 118 cover the rest.
    sky(p, QColor(0x4aa3ee), QColor(0xc8ecff), 100);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xfff3a0));
    p.drawEllipse(QPointF(118, 38), 16, 16);
    hills(p, QColor(0x7fa7c9), 78, 14, 1.2, 1.0);
    hills(p, QColor(0x4f9a4a), 100, 9, 1.6, 3.0);
    p.fillRect(QRectF(0, 118, kSide, 42), QColor(0x3d7fc1));
    p.setPen(QPen(QColor(255, 255, 255, 120), 1.5));
    // Ripples every 9 px, with their ends shifted by y mod 30 and y mod 40 so they do not line up.
    for (int y = 124; y < kSide; y += 9)
        p.drawLine(QPointF(20 + y % 30, y), QPointF(60 + y % 40, y));
}

void illustration(QPainter &p, QRandomGenerator &r)
{
    p.fillRect(QRect(0, 0, kSide, kSide), QColor(0xfff1e0));
    const QColor colors[] = {QColor(0xff7a59), QColor(0x2ec4b6), QColor(0xffbf3f), QColor(0x6a4c93)};
    p.setPen(Qt::NoPen);
    // Seven leaves at random places from 20 to 139 with random turns, their colours cycling
    // through four. save and restore undo each leaf's transform.
    for (int i = 0; i < 7; ++i) {
        p.save();
        p.translate(20 + r.bounded(120), 20 + r.bounded(120));
        p.rotate(r.bounded(360));
        p.setBrush(colors[i % 4]);
        QPainterPath leaf;
        leaf.moveTo(0, -26);
        leaf.cubicTo(18, -10, 18, 10, 0, 26);
        leaf.cubicTo(-18, 10, -18, -10, 0, -26);
        p.drawPath(leaf);
        p.restore();
    }
    p.setBrush(QColor(0xff4f79));
    // Six petals 60° apart at radius 16 around (80, 80), then the centre disc drawn over them.
    for (int a = 0; a < 360; a += 60)
        p.drawEllipse(QPointF(80 + 16 * std::cos(a * M_PI / 180), 80 + 16 * std::sin(a * M_PI / 180)), 12, 12);
    p.setBrush(QColor(0xffd23f));
    p.drawEllipse(QPointF(80, 80), 10, 10);
}

void manga(QPainter &p, QRandomGenerator &)
{
    p.fillRect(QRect(0, 0, kSide, kSide), QColor(0xfafafa));
    p.setPen(QPen(Qt::black, 4));
    p.setBrush(QColor(0xffe14d));
    // Three panels with 4-px borders; the burst sits at the first panel's centre, (52, 43).
    p.drawRect(QRectF(8, 8, 88, 70));
    p.setBrush(QColor(0x4dc3ff));
    p.drawRect(QRectF(104, 8, 48, 70));
    p.setBrush(QColor(0xff5c5c));
    p.drawRect(QRectF(8, 86, 144, 66));
    QPainterPath burst;
    for (int i = 0; i < 24; ++i) {
        // Twenty-four points 15° apart, alternating radius 34 and 18 and squashed vertically to
        // 0.8. The first point starts the path.
        const qreal rad = i * M_PI / 12, len = i % 2 ? 18 : 34;
        const QPointF pt(52 + len * std::cos(rad), 43 + len * std::sin(rad) * 0.8);
        i ? burst.lineTo(pt) : burst.moveTo(pt);
    }
    burst.closeSubpath();
    p.setPen(QPen(Qt::black, 2.5));
    p.setBrush(Qt::white);
    p.drawPath(burst);
    // A speech bubble with a tail and three strokes inside it, then an exclamation mark centred in
    // the second panel at x 128.
    p.drawEllipse(QRectF(30, 96, 70, 40));
    p.drawLine(QPointF(60, 136), QPointF(50, 148));
    p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(44 + i * 14, 108), QPointF(44 + i * 14, 122));
    p.drawLine(QPointF(128, 24), QPointF(128, 58));
    p.drawPoint(QPointF(128, 66));
}

void modernOrganic(QPainter &p, QRandomGenerator &)
{
    p.fillRect(QRect(0, 0, kSide, kSide), QColor(0xeae2d3));
    p.setPen(Qt::NoPen);
    // Thirty-seven points around an ellipse, with the radius varied by ±12% in three lobes. Point
    // 36 lies at 2π and returns to the start.
    const auto blob = [&p](QPointF c, qreal rx, qreal ry, QColor color, qreal phase) {
        QPainterPath path;
        for (int i = 0; i <= 36; ++i) {
            const qreal a = i * M_PI / 18, k = 1 + 0.12 * std::sin(3 * a + phase);
            const QPointF pt(c.x() + rx * k * std::cos(a), c.y() + ry * k * std::sin(a));
            i ? path.lineTo(pt) : path.moveTo(pt);
        }
        p.fillPath(path, color);
    };
    blob(QPointF(56, 58), 44, 38, QColor(0xc7794b), 0.3);
    blob(QPointF(108, 104), 46, 40, QColor(0x7d8f69), 1.8);
    blob(QPointF(52, 122), 26, 20, QColor(0xd9b48f), 3.1);
    p.setPen(QPen(QColor(0x3f4a33), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // A stem curve, then four leaves up it, turned alternately by 40° and −50°.
    QPainterPath stem(QPointF(112, 150));
    stem.cubicTo(106, 120, 120, 90, 132, 66);
    p.drawPath(stem);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x55663f));
    for (int i = 0; i < 4; ++i) {
        p.save();
        p.translate(116 + i * 4, 132 - i * 18);
        p.rotate(i % 2 ? 40 : -50);
        p.drawEllipse(QRectF(0, -5, 22, 10));
        p.restore();
    }
}

void genesis(QPainter &p, QRandomGenerator &r)
{
    sky(p, QColor(0x2a1a4a), QColor(0xf4a640));
    p.setPen(Qt::NoPen);
    // Eleven rays every 16° from −80 to 80; adding 90° makes 0 point straight down. Each ray is a
    // thin ±0.06 rad wedge long enough to leave the tile.
    for (int a = -80; a <= 80; a += 16) {
        QPainterPath ray(QPointF(80, 30));
        const qreal rad = (a + 90) * M_PI / 180;
        ray.lineTo(80 + 200 * std::cos(rad - 0.06), 30 + 200 * std::sin(rad - 0.06));
        ray.lineTo(80 + 200 * std::cos(rad + 0.06), 30 + 200 * std::sin(rad + 0.06));
        ray.closeSubpath();
        p.fillPath(ray, QColor(255, 240, 190, 60));
    }
    // The glow fades to transparent at radius 40.
    QRadialGradient core(QPointF(80, 30), 40);
    core.setColorAt(0, QColor(255, 255, 235));
    core.setColorAt(1, QColor(255, 220, 140, 0));
    p.setBrush(core);
    p.drawEllipse(QPointF(80, 30), 40, 40);
    // Fourteen pale cloud ellipses in the band from y 110 to 150.
    for (int i = 0; i < 14; ++i) {
        p.setBrush(QColor(255, 245, 230, 110));
        p.drawEllipse(QPointF(r.bounded(kSide), 110 + r.bounded(40)), 18 + r.bounded(14), 9);
    }
}

void posterstyle(QPainter &p, QRandomGenerator &)
{
    p.fillRect(QRect(0, 0, kSide, kSide), QColor(0x1d3557));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xe63946));
    p.drawEllipse(QPointF(96, 64), 44, 44);
    p.setBrush(QColor(0xf1faee));
    for (int i = 0; i < 4; ++i)
        p.drawRect(QRectF(0, 106 + i * 12, kSide, 6));
    p.setBrush(QColor(0xffb703));
    QPolygonF tri;
    tri << QPointF(14, 96) << QPointF(54, 20) << QPointF(74, 96);
    p.drawPolygon(tri);
    p.setBrush(QColor(0xf1faee));
    p.drawRect(QRectF(14, 14, 26, 6));
}

void surrealism(QPainter &p, QRandomGenerator &)
{
    sky(p, QColor(0x5fb0d9), QColor(0xf6d7a7), 90);
    const QColor tiles[] = {QColor(0xd9a066), QColor(0x8c5a3c)};
    for (int row = 0; row < 8; ++row) {
        // Row r spans from 90 + 1.2r² + 3r to the same value for r + 1, so rows thicken towards
        // the viewer. Row 0 runs from 90 to 94.2, and the last rows fall below the tile.
        const qreal y0 = 90 + row * row * 1.2 + row * 3, y1 = 90 + (row + 1) * (row + 1) * 1.2 + (row + 1) * 3;
        for (int col = -8; col < 8; ++col) {
            QPolygonF q;
            // Columns widen with depth, all converging on x 80: 10 px wide at y 90 and 20 px at y
            // 108.
            const auto xAt = [](int c, qreal y) { return 80 + c * 10 * (1 + (y - 90) / 18); };
            q << QPointF(xAt(col, y0), y0) << QPointF(xAt(col + 1, y0), y0) << QPointF(xAt(col + 1, y1), y1)
              << QPointF(xAt(col, y1), y1);
            p.setPen(Qt::NoPen);
            // Adding 16 keeps the sum positive, since col can be as low as −8; % of a negative
            // number would give −1 and index before the array.
            p.setBrush(tiles[(row + col + 16) % 2]);
            p.drawPolygon(q);
        }
    }
    // A shadow, then an eye (white, iris, pupil) and a melting shape over the sky.
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawEllipse(QPointF(100, 134), 30, 6);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(76, 62), 24, 16);
    p.setBrush(QColor(0x2a6f97));
    p.drawEllipse(QPointF(76, 62), 10, 10);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(76, 62), 4, 4);
    QPainterPath melt(QPointF(110, 40));
    melt.cubicTo(140, 36, 146, 60, 136, 80);
    melt.cubicTo(132, 92, 128, 70, 120, 66);
    melt.cubicTo(108, 60, 100, 50, 110, 40);
    p.fillPath(melt, QColor(0xf2e6c9));
}

void sketch(QPainter &p, QRandomGenerator &r)
{
    p.fillRect(QRect(0, 0, kSide, kSide), QColor(0xf7f5ef));
    // Each stroke jitters both ends by up to 1 px and gets a random alpha from 120 to 209.
    const auto pencil = [&p, &r](QPointF a, QPointF b) {
        p.setPen(QPen(QColor(60, 60, 60, 120 + r.bounded(90)), 1));
        p.drawLine(a + QPointF(r.bounded(2.0) - 1, r.bounded(2.0) - 1), b + QPointF(r.bounded(2.0) - 1, r.bounded(2.0) - 1));
    };
    const QPointF f[] = {{46, 64}, {104, 64}, {104, 122}, {46, 122}};
    const QPointF k[] = {{66, 44}, {124, 44}, {124, 102}, {66, 102}};
    // The back square k sits 20 px up and right of the front square f. Two passes draw every edge
    // twice, each time with different jitter.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 4; ++i) {
            pencil(f[i], f[(i + 1) % 4]);
            pencil(k[i], k[(i + 1) % 4]);
            pencil(f[i], k[i]);
        }
    }
    // Hatching every 3 px from x 104 to 122 between the two right edges fills the cube's side
    // face.
    for (int x = 104; x < 124; x += 3)
        pencil(QPointF(x, 64 - (x - 104)), QPointF(x, 122 - (x - 104)));
    for (int i = 0; i < 30; ++i)
        pencil(QPointF(30 + i * 4, 140), QPointF(50 + i * 4, 128));
}

void watercolorPainting(QPainter &p, QRandomGenerator &r)
{
    p.fillRect(QRect(0, 0, kSide, kSide), QColor(0xfdfbf6));
    const QColor colors[] = {QColor(240, 120, 140, 50), QColor(90, 170, 230, 50), QColor(250, 200, 90, 50),
                             QColor(130, 200, 140, 50)};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 60; ++i) {
        const QColor c = colors[i % 4];
        // Washes fall on a 4 × 3 grid chosen by i mod 4 and i mod 3, with up to 24 px of jitter.
        // Because 4 and 3 share no factor, the 60 washes cover each of the 12 cells five times.
        const QPointF center(30 + (i % 4) * 32 + r.bounded(24.0), 40 + (i % 3) * 36 + r.bounded(24.0));
        // The colour holds to 0.8 of a 22 to 35 px gradient radius and fades to clear at its edge.
        // The ellipse radii are drawn independently of this radius.
        QRadialGradient g(center, 22 + r.bounded(14));
        g.setColorAt(0, c);
        g.setColorAt(0.8, c);
        g.setColorAt(1, QColor(c.red(), c.green(), c.blue(), 0));
        p.setBrush(g);
        p.drawEllipse(center, 22 + r.bounded(14.0), 18 + r.bounded(12.0));
    }
}

void cubism(QPainter &p, QRandomGenerator &r)
{
    const QColor palette[] = {QColor(0x8c6e54), QColor(0xc9a66b), QColor(0x4f6d7a), QColor(0xb35c44),
                              QColor(0xe0d3b8), QColor(0x2f3e46)};
    p.fillRect(QRect(0, 0, kSide, kSide), QColor(0x6b5a48));
    for (int i = 0; i < 26; ++i) {
        QPolygonF poly;
        const QPointF c(r.bounded(kSide), r.bounded(kSide));
        // Each shape is a triangle or a quadrilateral. Its vertices sit at even angles plus up to
        // 0.8 rad, 24 to 53 px from a random centre, and its colour cycles through the six-colour
        // palette.
        const int n = 3 + r.bounded(2);
        for (int k = 0; k < n; ++k) {
            const qreal a = k * 2 * M_PI / n + r.bounded(0.8);
            poly << c + QPointF(std::cos(a), std::sin(a)) * (24 + r.bounded(30));
        }
        p.setPen(QPen(QColor(0x1e1e1e), 1.5));
        p.setBrush(palette[i % 6]);
        p.drawPolygon(poly);
    }
}

void blackAndWhite(QPainter &p, QRandomGenerator &r)
{
    // A grey sky to y 110, two ridges, and black ground from y 132, then six trees about 26 px
    // apart, each a trunk and a crown sized by h.
    sky(p, QColor(0xf2f2f2), QColor(0x8a8a8a), 110);
    hills(p, QColor(0x5a5a5a), 88, 16, 1.4, 0.8);
    hills(p, QColor(0x2a2a2a), 112, 10, 2.2, 2.4);
    p.fillRect(QRectF(0, 132, kSide, 28), QColor(0x111111));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x111111));
    for (int i = 0; i < 6; ++i) {
        const qreal x = 12 + i * 26 + r.bounded(8.0), h = 20 + r.bounded(18.0);
        p.drawRect(QRectF(x - 1, 132 - h * 0.4, 2, h * 0.4));
        p.drawEllipse(QPointF(x, 132 - h * 0.6), 6, h * 0.35);
    }
}

void fmPhotography(QPainter &p, QRandomGenerator &)
{
    p.fillRect(QRect(0, 0, kSide, kSide), QColor(0x1a1612));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xe8dcc0));
    // Sprocket holes every 16 px along the top and bottom, ten in each row.
    for (int x = 6; x < kSide; x += 16) {
        p.drawRoundedRect(QRectF(x, 6, 8, 10), 2, 2);
        p.drawRoundedRect(QRectF(x, kSide - 16, 8, 10), 2, 2);
    }
    const QRectF frame(8, 24, kSide - 16, kSide - 48);
    QLinearGradient g(frame.topLeft(), frame.bottomLeft());
    g.setColorAt(0, QColor(0xf2b880));
    g.setColorAt(0.6, QColor(0xd4826a));
    g.setColorAt(1, QColor(0x6b4e3d));
    p.fillRect(frame, g);
    // Clipping keeps the sun and hill inside the frame, and the warm overlay tints only the frame;
    // clipping is switched off at the end.
    p.setClipRect(frame);
    p.setBrush(QColor(0xfff0c8));
    p.drawEllipse(QPointF(110, 70), 14, 14);
    hills(p, QColor(0x4a3a30), 112, 8, 1.5, 1.2);
    p.fillRect(frame, QColor(255, 200, 120, 40));
    p.setClipping(false);
}

void cinematic(QPainter &p, QRandomGenerator &)
{
    sky(p, QColor(0x0f3b4c), QColor(0xf08a3c));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xffd08a));
    p.drawEllipse(QPointF(80, 104), 26, 26);
    // Low hills at y 112 cover the lower part of the sun, and a small figure stands on them.
    hills(p, QColor(0x0b1e26), 112, 4, 1.0, 0.0);
    p.setBrush(QColor(0x0b1e26));
    p.drawEllipse(QPointF(58, 96), 5, 5);
    p.drawRect(QRectF(54, 101, 8, 14));
    // Letterbox bars are drawn last, over everything else.
    p.fillRect(QRect(0, 0, kSide, 28), Qt::black);
    p.fillRect(QRect(0, kSide - 28, kSide, 28), Qt::black);
}

void clearFacialFeatures(QPainter &p, QRandomGenerator &)
{
    sky(p, QColor(0xd7e3ea), QColor(0x9fb6c4));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3b4a55));
    // The shoulders are centred below the tile so only their top shows, then come the neck and a
    // detailed face.
    p.drawEllipse(QPointF(80, 176), 64, 40);
    p.setBrush(QColor(0xe7b99a));
    p.drawRect(QRectF(70, 118, 20, 24));
    face(p, QPointF(80, 82), 38, QColor(0xf1c9ab), QColor(0x3a2618), 7, true);
}

const std::map<QString, Draw> &drawings()
{
    // Keys must match each style's name() exactly. main stops with 1 at a style that has no entry,
    // while an entry with no matching style is never used.
    static const std::map<QString, Draw> all{
        {"cyberpunk", cyberpunk},         {"star", star},
        {"anime", anime},                 {"japaneseComicsManga", japaneseComicsManga},
        {"inkWashPaintingStyle", inkWashPaintingStyle}, {"landscape", landscape},
        {"illustration", illustration},   {"manga", manga},
        {"modernOrganic", modernOrganic}, {"genesis", genesis},
        {"posterstyle", posterstyle},     {"surrealism", surrealism},
        {"sketch", sketch},               {"watercolorPainting", watercolorPainting},
        {"cubism", cubism},               {"blackAndWhite", blackAndWhite},
        {"fmPhotography", fmPhotography}, {"cinematic", cinematic},
        {"clearFacialFeatures", clearFacialFeatures},
    };
    return all;
}
} // namespace

int main(int argc, char **argv)
{
    // Exits with 2 for a wrong argument count, 1 for a missing drawing or a failed save, and 0
    // once every tile is written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: paint_style_tiles <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (const AiPaintStyleModeEnum *style : AiPaintStyleModeEnum::values()) {
        const auto draw = drawings().find(style->name());
        if (draw == drawings().end()) {
            std::fprintf(stderr, "no drawing for style %s\n", qPrintable(style->name()));
            return 1;
        }
        // The image starts opaque black, so any area a drawing leaves unpainted stays black.
        QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Seeded as (index + 1) × 7919, so each style's tile comes out the same on every run;
        // index 0 gives 7919.
        QRandomGenerator random(quint32(style->index() + 1) * 7919u);
        draw->second(painter, random);
        // The painter is ended before the image is saved.
        painter.end();
        // Only the file-name part of the style's picture path is kept and placed in the output
        // folder. The folder is not created here, so a save into a missing folder fails.
        const QString path = out.filePath(QFileInfo(style->picture()).fileName());
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}

/*
 * Generates sample file bytes in memory: PNG landscapes painted pixel by pixel from a seed, a 2 x
 * 2 grid of four such landscapes, and a small multi-page PDF. paintScene writes into any rectangle
 * of a 32-bit image, so makePng paints the whole picture once and makeGridPng paints each cell
 * with a shifted seed; pngBytes then encodes the result. makePdf assembles its objects as text,
 * then writes them while recording each one's byte offset for the cross-reference table.
 */
#include "devserver/sample_files.h"

#include <QBuffer>
#include <QImage>

#include <cmath>
#include <vector>

namespace devserver {
namespace {
// Truncates toward zero, then clamps to 0..255.
int channel(double v) { return std::clamp(int(v), 0, 255); }

// Escapes a line for a PDF string literal.
QByteArray pdfString(const QString &line)
{
    QByteArray out;
    for (QChar c : line) {
        // Characters at or above 0x80 become '?'. Parentheses and backslash get a backslash in
        // front, so a(b) becomes a\(b\).
        const char ch = c.unicode() < 0x80 ? char(c.unicode()) : '?';
        if (ch == '(' || ch == ')' || ch == '\\')
            out += '\\';
        out += ch;
    }
    return out;
}
} // namespace

namespace {
// A soft landscape whose colours and shapes follow `seed`, into `area` of `image`.
void paintScene(QImage &image, const QRect &area, quint32 seed)
{
    const int width = area.width();
    const int height = area.height();
    const double hue = double(seed % 360);
    // The sun's horizontal position runs from 0.25 to 0.745; for example, seed 12 gives hue 12 and
    // sunX 0.255.
    const double sunX = 0.25 + 0.5 * double((seed / 7) % 100) / 100.0;
    for (int y = 0; y < height; ++y) {
        // Direct scan-line access assumes 32 bits per pixel, which the Format_RGB32 images of both
        // callers have.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(area.top() + y)) + area.left();
        const double fy = double(y) / height;
        for (int x = 0; x < width; ++x) {
            const double fx = double(x) / width;
            // Sky gradient, a sun, and two layers of hills.
            double r = 40 + 150 * fy + 40 * std::sin(hue / 57.0);
            double g = 60 + 100 * fy + 40 * std::cos(hue / 40.0);
            double b = 140 + 90 * (1 - fy);
            // The vertical offset is scaled by height/width, so the sun stays round in non-square
            // areas; its radius is 0.08 of the width.
            const double d = std::hypot(fx - sunX, (fy - 0.3) * height / width);
            if (d < 0.08) {
                r = 255;
                g = 220;
                b = 150;
            }
            const double hill1 = 0.62 + 0.06 * std::sin(fx * 9 + seed % 13);
            const double hill2 = 0.75 + 0.05 * std::sin(fx * 5 + seed % 5 + 1.3);
            // hill1 never exceeds 0.68 and hill2 never drops below 0.70, so every pixel below the
            // second ridge gets both darkenings.
            if (fy > hill1) {
                r *= 0.45;
                g = g * 0.5 + 50;
                b *= 0.5;
            }
            if (fy > hill2) {
                r *= 0.5;
                g *= 0.6;
                b *= 0.55;
            }
            line[x] = qRgb(channel(r), channel(g), channel(b));
        }
    }
}

QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
} // namespace

QByteArray makePng(int width, int height, quint32 seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    paintScene(image, image.rect(), seed);
    return pngBytes(image);
}

QByteArray makeGridPng(int width, int height, quint32 seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(20, 20, 20));
    constexpr int gap = 4;
    // The 4-pixel gap keeps the dark fill. For example, a 512-pixel side gives 254-pixel cells
    // starting at 0 and 258.
    const int cellW = (width - gap) / 2;
    const int cellH = (height - gap) / 2;
    for (int i = 0; i < 4; ++i) {
        const QRect cell((i % 2) * (cellW + gap), (i / 2) * (cellH + gap), cellW, cellH);
        // Seeds step by 97 per cell, which shifts each cell's hue.
        paintScene(image, cell, seed + quint32(i) * 97u);
    }
    return pngBytes(image);
}

QByteArray makePdf(const QString &title, const std::vector<QStringList> &pages)
{
    // Objects: 1 catalog, 2 page tree, 3 font, then a page and its content per page.
    std::vector<QByteArray> objects;
    QByteArray kids;
    // Page i is object 4 + 2i and its content stream is 5 + 2i; for example, three pages give kids
    // 4 0 R 6 0 R 8 0 R and nine objects in all.
    for (size_t i = 0; i < pages.size(); ++i)
        kids += QByteArray::number(4 + 2 * i) + " 0 R ";
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    objects.push_back("<< /Type /Pages /Kids [" + kids.trimmed() + "] /Count " + QByteArray::number(pages.size()) + " >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    for (size_t i = 0; i < pages.size(); ++i) {
        // Title at 20 pt near the top, lines at 12 pt with 16-point leading stepping down by T*,
        // and the page number at 9 pt near the bottom.
        QByteArray content = "BT /F1 20 Tf 60 780 Td (" + pdfString(title) + ") Tj ET\n";
        content += "BT /F1 12 Tf 60 740 Td 16 TL\n";
        for (const QString &line : pages[i])
            content += "(" + pdfString(line) + ") Tj T*\n";
        content += "ET\nBT /F1 9 Tf 280 40 Td (" + QByteArray::number(i + 1) + ") Tj ET\n";
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> "
                          "/Contents " + QByteArray::number(5 + 2 * i) + " 0 R >>");
        // Length counts the content's bytes, which is exact because pdfString emits only ASCII.
        objects.push_back("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream");
    }
    QByteArray pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<qsizetype> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // The offset is recorded before each object is written; the xref entries must be these
        // exact byte positions.
        offsets.push_back(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // Entry 0 is the free-list head, so Size is the object count plus 1. Offsets are zero-padded
    // to 10 digits.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype off : offsets)
        pdf += QByteArray::number(off).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}
} // namespace devserver

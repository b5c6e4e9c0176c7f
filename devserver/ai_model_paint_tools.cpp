// The drawing commands that work on given pictures or prompts: describe, blend and
// shorten. Each makes a task that progresses over state reads like an imagine.

#include "devserver/ai_model.h"

#include "devserver/dev_server.h"
#include "devserver/paint_request_checks.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace devserver {
namespace {
// Drops the first kImagePrefix.size() characters and base64-decodes the rest. Bytes that no image
// reader accepts are rejected, with the parameter key named in the message.
QImage decodedImage(const QString &image, const QString &key)
{
    const QByteArray bytes = QByteArray::fromBase64(image.mid(kImagePrefix.size()).toLatin1());
    QImage decoded;
    if (!decoded.loadFromData(bytes))
        throw Rejected{kBadRequest, QStringLiteral("参数 %1 不是可识别的图片").arg(key)};
    return decoded;
}

struct NamedColour {
    const char *name;
    QColor colour;
};

// The words a describe uses for colours, each with a typical shade.
const std::array<NamedColour, 12> &colourWords()
{
    // Twelve colour names, each with the shade that pixels are compared against. The table's order
    // also breaks ties in nearestColour and in describePicture's ranking.
    static const std::array<NamedColour, 12> words{{
        {"red", QColor(200, 40, 40)},     {"orange", QColor(235, 130, 40)}, {"yellow", QColor(235, 215, 60)},
        {"green", QColor(60, 160, 70)},   {"teal", QColor(40, 160, 160)},   {"blue", QColor(50, 90, 200)},
        {"purple", QColor(130, 60, 180)}, {"pink", QColor(235, 130, 180)},  {"brown", QColor(120, 80, 50)},
        {"white", QColor(240, 240, 240)}, {"grey", QColor(128, 128, 128)},  {"black", QColor(20, 20, 20)},
    }};
    return words;
}

// Returns the index of the closest colour word by squared RGB distance, weighted 2, 4 and 3 for
// red, green and blue, so green differences weigh most. Example: pixel (130,130,130) is 36 from
// grey. Ties keep the earlier word.
int nearestColour(QRgb pixel)
{
    int best = 0;
    double bestDistance = 1e12;
    for (size_t i = 0; i < colourWords().size(); ++i) {
        const QColor &c = colourWords()[i].colour;
        const double dr = qRed(pixel) - c.red(), dg = qGreen(pixel) - c.green(), db = qBlue(pixel) - c.blue();
        const double distance = 2 * dr * dr + 4 * dg * dg + 3 * db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = int(i);
        }
    }
    return best;
}

// The closest of the usual ratios to the picture's own, as "--ar W:H".
QString ratioOf(const QImage &image)
{
    // Compares in log space, so being twice too wide costs as much as being twice too narrow, and
    // the max guards against a zero height. Example: 1000×560 has an aspect of about 1.786, and
    // the nearest ratio is 16:9.
    static const std::array<std::pair<int, int>, 7> ratios{{{1, 1}, {4, 3}, {3, 4}, {16, 9}, {9, 16}, {3, 2}, {2, 3}}};
    const double aspect = double(image.width()) / std::max(1, image.height());
    const auto best = std::min_element(ratios.begin(), ratios.end(), [aspect](const auto &a, const auto &b) {
        return std::abs(std::log(aspect * a.second / a.first)) < std::abs(std::log(aspect * b.second / b.first));
    });
    return QStringLiteral("--ar %1:%2").arg(best->first).arg(best->second);
}

// Four numbered prompts about the picture: its main colours, its light and its shape.
QString describePicture(const QImage &image)
{
    // Scaled to 48×48 regardless of aspect, so every picture is judged on 2304 pixels. The ratio
    // is taken from the original size.
    const QImage small = image.convertToFormat(QImage::Format_RGB32).scaled(48, 48);
    std::vector<int> counts(colourWords().size(), 0);
    double light = 0, top = 0, bottom = 0;
    for (int y = 0; y < small.height(); ++y) {
        for (int x = 0; x < small.width(); ++x) {
            const QRgb pixel = small.pixel(x, y);
            ++counts[size_t(nearestColour(pixel))];
            // Light is the grey level in 0..1. Rows above the middle add to top and the rest add
            // to bottom.
            const double l = qGray(pixel) / 255.0;
            light += l;
            (y < small.height() / 2 ? top : bottom) += l;
        }
    }
    // Turns the light sum into the average brightness over all pixels.
    light /= small.width() * small.height();
    std::vector<int> order(counts.size());
    std::iota(order.begin(), order.end(), 0);
    // The sort is stable, so equally frequent colours keep table order. word(0) to word(2) are the
    // three most frequent colours.
    std::stable_sort(order.begin(), order.end(), [&counts](int a, int b) { return counts[size_t(a)] > counts[size_t(b)]; });
    const auto word = [&order](int rank) { return QString::fromLatin1(colourWords()[size_t(order[size_t(rank)])].name); };
    // Example: an average light of 0.5 gives "soft, balanced", so %1 becomes "soft", %6 "balanced"
    // and %7 the whole phrase.
    const QString mood = light > 0.65 ? QStringLiteral("bright, airy") : light > 0.35 ? QStringLiteral("soft, balanced")
                                                                                      : QStringLiteral("dark, moody");
    // One half must lead by 15%: top 400 against bottom 340 gives the sky layout, while 400
    // against 360 counts as even.
    const QString layout = top > bottom * 1.15   ? QStringLiteral("light sky above a darker ground")
                           : bottom > top * 1.15 ? QStringLiteral("a bright foreground under a deep backdrop")
                                                 : QStringLiteral("evenly lit composition");
    const QString ar = ratioOf(image);
    // %9, the ratio option, ends each of the four proposals, and %5 and %8 both take the layout.
    return QStringLiteral("1️⃣ a %1 scene dominated by %2 and %3, %4 accents, %5 %9\n\n"
                          "2️⃣ %2 color palette with soft gradients of %3, minimalist composition, %6 light %9\n\n"
                          "3️⃣ digital painting in %2 tones with %3 highlights, %7 atmosphere, detailed textures %9\n\n"
                          "4️⃣ abstract study of %2, %3 and %4, %8, layered shapes %9")
        .arg(mood.section(',', 0, 0), word(0), word(1), word(2), layout, mood.section(',', 1).trimmed(), mood,
             layout, ar);
}

QSize blendSize(const QString &dimensions)
{
    // Only the trimmed names PORTRAIT and LANDSCAPE change the shape. Anything else, SQUARE
    // included, gives 512×512.
    if (dimensions.trimmed() == QLatin1String("PORTRAIT"))
        return {512, 768};
    if (dimensions.trimmed() == QLatin1String("LANDSCAPE"))
        return {768, 512};
    return {512, 512};
}

// The given pictures laid over one another, each filling the frame, in equal shares.
QByteArray blendPictures(const std::vector<QImage> &pictures, QSize size)
{
    QImage out(size, QImage::Format_RGB32);
    out.fill(Qt::black);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (size_t i = 0; i < pictures.size(); ++i) {
        // Each picture is scaled to cover the whole frame and then centred, so any overflow is
        // cropped equally on both sides.
        const QImage scaled = pictures[i].scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        // An opacity of 1/(i+1) gives every picture an equal share. The first covers the frame,
        // the second at 1/2 splits it evenly, and the third at 1/3 leaves each picture a third.
        painter.setOpacity(1.0 / double(i + 1));
        painter.drawImage(QPoint((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2), scaled);
    }
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Encodes the result as PNG into memory through the buffer.
    out.save(&buffer, "PNG");
    return png;
}

// Four ever shorter forms of a prompt, its "--" options kept.
QString shorterPrompts(const QString &prompt, const QString &parameters)
{
    // Matches from the first blank that is followed by "--" and a non-blank, through to the end of
    // the prompt.
    static const QRegularExpression option(QStringLiteral("\\s--\\S.*$"));
    QString text = prompt;
    QString options = parameters.trimmed();
    const QRegularExpressionMatch inline_ = option.match(text);
    // Inline options go ahead of the parameters. "a cat, red hat --ar 2:3" with parameters "--v 6"
    // leaves the text "a cat, red hat" and the options "--ar 2:3 --v 6".
    if (inline_.hasMatch()) {
        options = (inline_.captured(0).trimmed() + QLatin1Char(' ') + options).trimmed();
        text.truncate(inline_.capturedStart(0));
    }
    // Each proposal is shorter than the one before: phrases go from the end first, then the
    // last phrase's words, then its characters.
    static const QRegularExpression phraseBreaks(QStringLiteral("\\s*[,，。、;；]+\\s*"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList phrases = text.split(phraseBreaks, Qt::SkipEmptyParts);
    // Each round drops about a fifth of the phrases, at least one: 10 phrases become 8, 6, 4 and
    // then 2.
    const qsizetype step = std::max<qsizetype>(1, phrases.size() / 5);
    QStringList out;
    // With no phrase to start from, for example a text of only separators, no proposal is made and
    // the result is empty.
    for (int i = 0; i < 4 && !phrases.isEmpty(); ++i) {
        if (phrases.size() > 1) {
            // Never goes below one phrase; shortening then moves inside that last phrase.
            phrases = phrases.mid(0, std::max<qsizetype>(1, phrases.size() - step));
        } else {
            // With one phrase left, its last word is dropped. A single word instead loses an
            // eighth of its characters, at least one. Once one character remains, the proposal
            // repeats unchanged.
            QStringList words = phrases[0].split(blanks, Qt::SkipEmptyParts);
            if (words.size() > 1)
                phrases[0] = words.mid(0, words.size() - 1).join(QLatin1Char(' '));
            else if (phrases[0].size() > 1)
                phrases[0].chop(std::max<qsizetype>(1, phrases[0].size() / 8));
        }
        // Each line is numbered with a keycap emoji and ends with the kept options, if there are
        // any.
        out << QStringLiteral("%1️⃣ %2%3").arg(i + 1).arg(phrases.join(QStringLiteral(", ")),
                                                          options.isEmpty() ? QString() : QLatin1Char(' ') + options);
    }
    return out.join(QStringLiteral("\n\n"));
}
} // namespace

// Runs after the common fields are filled. The proposals from description appear only once the
// task has succeeded, and the image is the picture that was sent.
void AiModel::describedTaskJson(const Call &call, const DrawTaskRecord &t, Json &j) const
{
    // The service reports a describe with the proposed prompts as its prompt and the
    // picture it read; the client's own prompt text does not apply.
    const bool done = t.status == QLatin1String("SUCCESS");
    const std::string prompt = done ? u8(t.description) : std::string();
    j["textPrompt"] = nullptr;
    j["prompt"] = prompt;
    j["promptEn"] = prompt;
    j["properties"]["finalPrompt"] = prompt;
    j["imageUrl"] = done ? Json(u8(call.url(t.imagePath))) : Json();
}

void AiModel::installPaintTools(DevServer &ai)
{
    const auto Bearer = AuthForm::Bearer;

    endpoint(ai, m_data, "POST", "/api/v1/chat/mj/submit/describe", Bearer, [this](Call &call) -> Json {
        const Fields b = call.body();
        checkBot(b);
        const QString image = b.text("base64");
        // The string is checked before decoding. The description is computed at submit time but is
        // shown only after fetch brings the task to SUCCESS.
        checkImage(image, QStringLiteral("base64"));
        const QImage picture = decodedImage(image, QStringLiteral("base64"));
        DrawTaskRecord &t = addDrawTask(call, QStringLiteral("DESCRIBE"), QStringLiteral("图生文"), QString());
        t.description = describePicture(picture);
        // The sent bytes are stored as the task's image, and fetch, which skips describe tasks,
        // never replaces them.
        t.imagePath = m_data.addFile(t.taskId + QStringLiteral(".png"), "image/png",
                                     QByteArray::fromBase64(image.mid(kImagePrefix.size()).toLatin1()));
        return commitJson(t);
    });

    endpoint(ai, m_data, "POST", "/api/v1/chat/mj/submit/blend", Bearer, [this](Call &call) -> Json {
        const Fields b = call.body();
        const QString dimensions = b.text("dimensions");
        checkBot(b);
        // The images and the dimension are both checked before any picture is decoded.
        const QStringList images = checkedImages(b, "base64Array");
        // The client sends a chosen dimension with a trailing blank.
        static const QStringList known{QStringLiteral("PORTRAIT"), QStringLiteral("SQUARE"), QStringLiteral("LANDSCAPE")};
        if (!known.contains(dimensions.trimmed()))
            throw Rejected{kBadRequest, QStringLiteral("dimensions 只支持 PORTRAIT、SQUARE、LANDSCAPE")};
        // A blend takes between two and five pictures.
        if (images.size() < 2 || images.size() > 5)
            throw Rejected{kBadRequest, QStringLiteral("混图需要 2 到 5 张图片")};
        std::vector<QImage> pictures;
        for (qsizetype i = 0; i < images.size(); ++i)
            pictures.push_back(decodedImage(images[i], QStringLiteral("base64Array[%1]").arg(i)));
        DrawTaskRecord &t = addDrawTask(call, QStringLiteral("BLEND"), QStringLiteral("混图中"), QString());
        // The blend is made and stored at submit time. fetch keeps it because imagePath is already
        // set.
        t.imagePath = m_data.addFile(t.taskId + QStringLiteral(".png"), "image/png",
                                     blendPictures(pictures, blendSize(dimensions)));
        return commitJson(t);
    });

    endpoint(ai, m_data, "POST", "/api/v1/chat/mj/submit/shorten", Bearer, [this](Call &call) -> Json {
        const Fields b = call.body();
        const QString prompt = b.text("textPrompt");
        const QString parameters = b.text("parameters");
        checkBot(b);
        if (prompt.trimmed().isEmpty())
            throw Rejected{kBadRequest, QStringLiteral("提示词不能为空")};
        DrawTaskRecord &t = addDrawTask(call, QStringLiteral("SHORTEN"), prompt, parameters);
        // The proposals wait in description. fetch makes no image for a shorten, and the finished
        // task offers one button per proposal.
        t.description = shorterPrompts(prompt, parameters);
        return commitJson(t);
    });
}
} // namespace devserver

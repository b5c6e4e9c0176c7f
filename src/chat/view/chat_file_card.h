#pragma once

#include <QWidget>

// A file as a card: a pink-red square with a PDF or a generic file icon, the file name
// above its extension in capitals. Used by the composer's attachments and by questions.
class ChatFileCard : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 80;

    // `extension` as KavriUtils::getFileExtension gives it.
    ChatFileCard(const QString &name, const QString &extension, QWidget *parent = nullptr);

    const QString &name() const { return m_name; }
    const QString &extension() const { return m_extension; }
    char16_t icon() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    QString m_extension;
};

// The tiles of pictures and file cards share their corners.
namespace ChatTiles {
inline constexpr int kPictureSide = 80;
inline constexpr qreal kRadius = 5;
} // namespace ChatTiles

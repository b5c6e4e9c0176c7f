#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <optional>

class QGraphicsEffect;

// Shared-element transitions: a widget on the page being opened and one on the page
// below carry the same tag; as the page opens, a picture of the one below flies onto it.
namespace HeroTransition {
// An empty tag takes the widget out of transitions.
void setTag(QWidget *widget, const QString &tag);
QString tagOf(const QWidget *widget);

// The first widget in `root` (itself included) that is not hidden within it and carries
// `tag`, or any tag when `tag` is empty.
QWidget *findTagged(QWidget *root, const QString &tag = {});
// The first widget in `root` carrying `tag` that is shown with some part on screen.
QWidget *findVisibleTagged(QWidget *root, const QString &tag);

struct Pair {
    QWidget *source;
    QWidget *target;
};
// The tagged content of `opened` and its visible namesake on `opener`, when both exist.
// Ask while `opened` has not yet covered `opener`.
std::optional<Pair> pairFor(QWidget *opener, QWidget *opened);
} // namespace HeroTransition

// The picture in flight, over `layer`: an image shown by the source (or else a grab of it),
// covering the flier's rectangle. It starts on the source's rectangle and ends on the
// target's with the picture's aspect fitted inside; the target stays unseen meanwhile.
// Made once the target's page is shown, so the target stands where it will stay.
class HeroFlier : public QWidget
{
    Q_OBJECT
public:
    HeroFlier(QWidget *source, QWidget *target, QWidget *layer);
    ~HeroFlier() override;

    QRect startRect() const { return m_start; }
    QRect endRect() const { return m_end; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
    QRect m_start;
    QRect m_end;
    QPointer<QWidget> m_target;
    QPointer<QGraphicsEffect> m_veil;
};

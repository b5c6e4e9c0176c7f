/*
 * Tags widgets with a dynamic property so a pair of widgets can be matched across two pages, and
 * draws a picture of the source widget in flight. pairFor takes the first tagged widget of the
 * opened page and looks for a visible widget with the same tag on the opener. HeroFlier works out
 * the start and end rectangles in layer coordinates and hides the target behind a zero-opacity
 * effect. It removes that effect again when it is destroyed.
 */
#include "ui/shell/hero_transition.h"

#include "ui/widgets/common_image_view.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>

namespace {
constexpr char kTagProperty[] = "heroTag";

// Mapping through global coordinates gives the rectangle in layer's frame even when widget has a
// different parent.
QRect rectIn(const QWidget *layer, const QWidget *widget)
{
    return {layer->mapFromGlobal(widget->mapToGlobal(QPoint())), widget->size()};
}

QPixmap pictureOf(QWidget *source)
{
    // A loaded image view gives its full image rather than a screen grab. Anything else, or an
    // image still loading, is grabbed as shown.
    if (auto *image = qobject_cast<CommonImageView *>(source);
        image && image->state() == CommonImageView::State::loaded && !image->image().isNull())
        return image->image();
    return source->grab();
}

QWidget *findIn(QWidget *root, const QString &tag, bool onScreen)
{
    if (!root)
        return nullptr;
    // An empty tag matches any tagged widget. Untagged widgets never match.
    const auto matches = [&](QWidget *w) {
        const QString own = HeroTransition::tagOf(w);
        if (own.isEmpty() || (!tag.isEmpty() && own != tag))
            return false;
        if (onScreen)
            return w->isVisible() && !w->visibleRegion().isEmpty();
        return w == root || w->isVisibleTo(root);
    };
    if (matches(root))
        return root;
    // root is tested before its descendants, and the first match in findChildren order wins.
    const QList<QWidget *> children = root->findChildren<QWidget *>();
    for (QWidget *w : children) {
        if (matches(w))
            return w;
    }
    return nullptr;
}
} // namespace

void HeroTransition::setTag(QWidget *widget, const QString &tag)
{
    // An empty tag clears the property, so tagOf then returns an empty string.
    widget->setProperty(kTagProperty, tag.isEmpty() ? QVariant() : QVariant(tag));
}

QString HeroTransition::tagOf(const QWidget *widget) { return widget->property(kTagProperty).toString(); }

QWidget *HeroTransition::findTagged(QWidget *root, const QString &tag) { return findIn(root, tag, false); }

QWidget *HeroTransition::findVisibleTagged(QWidget *root, const QString &tag)
{
    return tag.isEmpty() ? nullptr : findIn(root, tag, true);
}

std::optional<HeroTransition::Pair> HeroTransition::pairFor(QWidget *opener, QWidget *opened)
{
    // The target is the first tagged widget of any tag, and the source must carry that same tag.
    QWidget *target = findTagged(opened);
    QWidget *source = target ? findVisibleTagged(opener, tagOf(target)) : nullptr;
    if (!source)
        return std::nullopt;
    return Pair{source, target};
}

HeroFlier::HeroFlier(QWidget *source, QWidget *target, QWidget *layer)
    : QWidget(layer), m_picture(pictureOf(source)), m_start(rectIn(layer, source)), m_target(target)
{
    setObjectName(QStringLiteral("heroFlier"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const QRect box = rectIn(layer, target);
    QSizeF fitted = m_picture.deviceIndependentSize();
    // A null picture has no size, so it takes the target box's size and ends exactly on the box.
    if (fitted.isEmpty())
        fitted = box.size();
    fitted.scale(box.size(), Qt::KeepAspectRatio);
    m_end = QRect(QPoint(), fitted.toSize());
    // For example, an 800x400 picture in a 200x200 box fits to 200x100, centred 50 down from the
    // box's top.
    m_end.moveCenter(box.center());
    // A large photo is scaled once here rather than on every frame of the flight.
    const QSize largest = m_start.size().expandedTo(m_end.size()) * layer->devicePixelRatioF();
    if (m_picture.width() > largest.width() && m_picture.height() > largest.height()) {
        m_picture = m_picture.scaled(largest, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        // Setting the ratio keeps the scaled picture's logical size equal to the rectangles it is
        // drawn into.
        m_picture.setDevicePixelRatio(layer->devicePixelRatioF());
    }
    // A target that already has a graphics effect keeps it and stays visible during the flight.
    if (!target->graphicsEffect()) {
        auto *veil = new QGraphicsOpacityEffect(target);
        veil->setOpacity(0); // the flier stands in for it until it lands
        target->setGraphicsEffect(veil);
        m_veil = veil;
    }
    setGeometry(m_start);
    show();
    raise();
}

HeroFlier::~HeroFlier()
{
    // The veil is removed only while it is still the target's effect, so a later effect set by
    // someone else is left alone.
    if (m_target && m_veil && m_target->graphicsEffect() == m_veil.data())
        m_target->setGraphicsEffect(nullptr);
}

void HeroFlier::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Cover fills the flier's whole rectangle and crops the picture's overflow.
    paintImageFitted(painter, rect(), m_picture, BoxFit::cover);
}

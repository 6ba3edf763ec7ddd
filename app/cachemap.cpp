/*
 * Plots the caches on a plane measured in kilometres and turns mouse positions back into caches. A
 * model reset makes project work out the positions and their bounds, and toWidget maps these to
 * pixels with a scale taken from the widget's size. Painting copies the stored image of dots,
 * which is drawn again only when marked stale, and lays the ring, the home cross and the scale bar
 * over it. Hovering and clicking emit cachePicked; the ring itself moves only through
 * setCurrentCache. A cache's number is its index both in positions and in the model's list.
 */
#include "app/cachemap.h"

#include "app/cachetablemodel.h"
#include "pocketquery/coordinates.h"

#include <QColor>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QToolTip>

#include <cmath>

namespace {

// About 111.195 km, the length of one degree of latitude on a sphere of this radius.
constexpr double kKilometresPerDegree = 6371.0088 * M_PI / 180.0;
// Within this many pixels of a dot the mouse is on its cache.
constexpr double kPickPixels = 6.0;
// The dot's diameter; the margin, the ring and the cross are sized from it too.
constexpr double kDotPixels = 6.0;
// Shown when the caches lie on one point: a square of this side.
constexpr double kLeastAreaKilometres = 0.5;

// Each common type in a colour of its own, told apart also by those who see red and green
// poorly by their lightness; the rest in one colour.
QColor typeColour(QStringView type)
{
    // Searched from the top for a word that the type's text contains, so the first match wins:
    // "Multi-cache" is found by "Multi".
    static const QList<std::pair<QString, QColor>> colours{
        {QStringLiteral("Traditional"), QColor(0x1b, 0x7a, 0x2f)},
        {QStringLiteral("Multi"), QColor(0xe6, 0x7e, 0x00)},
        {QStringLiteral("Unknown"), QColor(0x1f, 0x4e, 0xc4)},
        {QStringLiteral("Mystery"), QColor(0x1f, 0x4e, 0xc4)},
        {QStringLiteral("Letterbox"), QColor(0x7b, 0x1f, 0xa2)},
        {QStringLiteral("Earth"), QColor(0x8d, 0x5a, 0x2b)},
        {QStringLiteral("Virtual"), QColor(0x00, 0x96, 0xa6)},
        {QStringLiteral("Webcam"), QColor(0x00, 0x96, 0xa6)},
        {QStringLiteral("Event"), QColor(0xc6, 0x28, 0x28)},
        {QStringLiteral("Wherigo"), QColor(0x30, 0x30, 0x80)},
    };
    for (const auto &[word, colour] : colours) {
        if (type.contains(word, Qt::CaseInsensitive))
            return colour;
    }
    return QColor(0x45, 0x5a, 0x64);
}

}   // namespace

CacheMap::CacheMap(QWidget *parent) : QWidget(parent)
{
    // Without tracking, moves are reported only while a button is held, and hovering would pick
    // nothing.
    setMouseTracking(true);
    setBackgroundRole(QPalette::Base);
    // Paints the base colour behind the dots, whose image is transparent between them.
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void CacheMap::setModel(const CacheTableModel *caches)
{
    model = caches;
    const auto redraw = [this] {
        dotsStale = true;
        update();
    };
    connect(model, &QAbstractItemModel::modelReset, this, [this, redraw] {
        // The old index means nothing in a new list.
        current = -1;
        project();
        redraw();
    });
    // No new projection here: a change of what is loaded alters a dot's colour, not its place.
    connect(model, &QAbstractItemModel::dataChanged, this, redraw);
    connect(model, &QAbstractItemModel::headerDataChanged, this, redraw);
    project();
}

void CacheMap::setCurrentCache(qsizetype cache)
{
    if (cache == current)
        return;
    // The ring is painted over the stored dots, so they need not be marked stale.
    current = cache;
    update();
}

QSize CacheMap::sizeHint() const
{
    return QSize(fontMetrics().height() * 14, fontMetrics().height() * 14);
}

QSize CacheMap::minimumSizeHint() const
{
    return QSize(fontMetrics().height() * 8, fontMetrics().height() * 8);
}

void CacheMap::project()
{
    positions.clear();
    area = QRectF();
    const CacheList *caches = model ? model->caches() : nullptr;
    if (!caches || caches->isEmpty())
        return;
    // Gathered first and converted in a second pass, because the conversion needs the centre of
    // them all.
    QList<GeoPoint> points;
    points.reserve(caches->size());
    // Each bound starts at the opposite extreme, so the first cache already sets all four.
    double south = 90.0, north = -90.0, west = 180.0, east = -180.0;
    for (qsizetype i = 0; i < caches->size(); ++i) {
        const GeoPoint point = recordPosition(caches->record(i));
        points.append(point);
        south = qMin(south, point.latitude);
        north = qMax(north, point.latitude);
        west = qMin(west, point.longitude);
        east = qMax(east, point.longitude);
    }
    centreDegrees = QPointF((west + east) / 2.0, (south + north) / 2.0);
    // A degree of longitude shrinks with the cosine of the latitude: at 60 degrees it is about
    // 55.6 km. This and centreDegrees must be set before the first call of kilometresOf, which
    // reads both.
    kilometresPerDegreeEast = kKilometresPerDegree * std::cos(centreDegrees.y() * M_PI / 180.0);
    positions.reserve(points.size());
    for (const GeoPoint &point : points)
        positions.append(kilometresOf(point.latitude, point.longitude));
    const QPointF corner = kilometresOf(south, west);
    area = QRectF(corner, kilometresOf(north, east)).normalized();
    // An area without width or height would make pixelsPerKilometre divide by zero. It is widened
    // to a square around its middle: 10 by 0.2 km becomes 10 by 10, and a single cache gets 0.5 by
    // 0.5.
    if (area.width() < kLeastAreaKilometres || area.height() < kLeastAreaKilometres) {
        const QPointF middle = area.center();
        const double side = qMax(kLeastAreaKilometres, qMax(area.width(), area.height()));
        area = QRectF(middle.x() - side / 2, middle.y() - side / 2, side, side);
    }
}

QPointF CacheMap::kilometresOf(double latitude, double longitude) const
{
    return QPointF((longitude - centreDegrees.x()) * kilometresPerDegreeEast,
                   (latitude - centreDegrees.y()) * kKilometresPerDegree);
}

double CacheMap::pixelsPerKilometre() const
{
    const double margin = kDotPixels * 2;
    // The smaller ratio lets both directions fit at one scale. A widget of 324 by 224 pixels with
    // an area of 10 by 5 km gives 30 and 40, so 30 pixels per kilometre.
    return qMin((width() - 2 * margin) / area.width(), (height() - 2 * margin) / area.height());
}

QPointF CacheMap::toWidget(QPointF kilometres) const
{
    const double scale = pixelsPerKilometre();
    // North up: y grows downwards on the screen.
    return QPointF(width() / 2.0 + (kilometres.x() - area.center().x()) * scale,
                   height() / 2.0 - (kilometres.y() - area.center().y()) * scale);
}

QPointF CacheMap::pointOf(qsizetype cache) const
{
    return toWidget(positions.at(cache));
}

void CacheMap::resizeEvent(QResizeEvent *event)
{
    // The positions in kilometres still hold; only the scale, and so each dot's pixel, has
    // changed.
    dotsStale = true;
    QWidget::resizeEvent(event);
}

void CacheMap::renderDots()
{
    dotsStale = false;
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels to stay sharp: at a ratio of 2, a widget of 300 by 200 gets an image
    // of 600 by 400, and the dot's radius grows from 3 to 6.
    dots = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    dots.setDevicePixelRatio(ratio);
    dots.fill(Qt::transparent);
    // A disc of the dot's size, as pixel offsets from its centre.
    const int radius = qMax(1, int(std::lround(kDotPixels / 2 * ratio)));
    QList<QPoint> disc;
    for (int y = -radius; y <= radius; ++y) {
        for (int x = -radius; x <= radius; ++x) {
            // With a radius of 3, the offset (2, 2) is kept, as 8 is within 9, and (3, 1) is left
            // out with 10.
            if (x * x + y * y <= radius * radius)
                disc.append(QPoint(x, y));
        }
    }
    const QRect inside = dots.rect();
    const auto stamp = [&](qsizetype cache, QRgb colour) {
        // pointOf answers in the widget's pixels, while the image is written in device pixels.
        const QPoint centre = (pointOf(cache) * ratio).toPoint();
        for (const QPoint &offset : disc) {
            const QPoint at = centre + offset;
            // The write below goes straight into the image's memory, so the part of a dot beyond
            // the edge has to be cut off here.
            if (inside.contains(at))
                reinterpret_cast<QRgb *>(dots.scanLine(at.y()))[at.x()] = colour;
        }
    };
    const CacheList &caches = *model->caches();
    // The caches not loaded first, so that the loaded lie on top.
    const QRgb grey = qPremultiply(palette().color(QPalette::Disabled, QPalette::Text).rgba());
    for (qsizetype i = 0; i < positions.size(); ++i) {
        if (!model->isLoaded(i))
            stamp(i, grey);
    }
    QStringView lastType;
    QRgb colour = 0;
    for (qsizetype i = 0; i < positions.size(); ++i) {
        if (!model->isLoaded(i))
            continue;
        if (caches.type(i) != lastType) {
            lastType = caches.type(i);
            colour = qPremultiply(typeColour(lastType).rgba());
        }
        stamp(i, colour);
    }
}

void CacheMap::paintEvent(QPaintEvent *)
{
    // Without positions there may be no model to ask, and the area has no width for the scale to
    // divide by.
    if (positions.isEmpty())
        return;
    if (dotsStale)
        renderDots();
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), dots);
    painter.setRenderHint(QPainter::Antialiasing);
    if (current >= 0 && current < positions.size()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(pointOf(current), kDotPixels * 1.5, kDotPixels * 1.5);
    }
    // The area covers the caches alone, so the cross of a home point far from them falls outside
    // the widget.
    if (const std::optional<GeoPoint> &home = model->home()) {
        const QPointF at = toWidget(kilometresOf(home->latitude, home->longitude));
        painter.setPen(QPen(palette().color(QPalette::Text), 2));
        const double arm = kDotPixels * 1.5;
        painter.drawLine(at - QPointF(arm, 0), at + QPointF(arm, 0));
        painter.drawLine(at - QPointF(0, arm), at + QPointF(0, arm));
    }
    drawScaleBar(painter);
}

void CacheMap::drawScaleBar(QPainter &painter) const
{
    // The longest round length (1, 2 or 5 times a power of ten) within a quarter of the width.
    const double scale = pixelsPerKilometre();
    const double most = width() / 4.0 / scale;
    // With 324 pixels at 30 per kilometre, a quarter is 2.7 km: the power of ten is 1, 5 is too
    // long and 2 fits, which makes a bar of 2 km or 60 pixels.
    double length = std::pow(10.0, std::floor(std::log10(most)));
    // The longer step comes first. If neither fits, the power of ten stays, as 10 km does for a
    // limit of 15.
    for (const double step : {5.0, 2.0}) {
        if (length * step <= most) {
            length *= step;
            break;
        }
    }
    const double pixels = length * scale;
    const int margin = fontMetrics().height() / 2;
    const QPointF left(margin, height() - margin);
    const QPointF right = left + QPointF(pixels, 0);
    painter.setPen(QPen(palette().color(QPalette::Text), 2));
    painter.drawLine(left, right);
    painter.drawLine(left, left - QPointF(0, margin));
    painter.drawLine(right, right - QPointF(0, margin));
    painter.drawText(left + QPointF(margin, -margin), distanceText(length * 1000.0));
}

qsizetype CacheMap::cacheNear(QPointF at) const
{
    qsizetype nearest = -1;
    // Squared like the distances compared with it, 36 for 6 pixels, which saves a root for each
    // cache. Anything farther away leaves the result at -1.
    double least = kPickPixels * kPickPixels;
    for (qsizetype i = 0; i < positions.size(); ++i) {
        const QPointF apart = pointOf(i) - at;
        const double squared = QPointF::dotProduct(apart, apart);
        // Of caches equally near, the later one in the list is taken.
        if (squared <= least) {
            least = squared;
            nearest = i;
        }
    }
    return nearest;
}

void CacheMap::mouseMoveEvent(QMouseEvent *event)
{
    const qsizetype cache = cacheNear(event->position());
    if (cache < 0) {
        QToolTip::hideText();
        return;
    }
    const CacheList &caches = *model->caches();
    //: A cache's code, name and type, under the mouse on the map
    QToolTip::showText(
        event->globalPosition().toPoint(),
        tr("%1 %2 (%3)").arg(caches.code(cache), caches.name(cache), caches.type(cache)), this);
    // Skips the ringed cache, or every small move over its dot would pick it again.
    if (cache != current)
        emit cachePicked(cache);
}

void CacheMap::mousePressEvent(QMouseEvent *event)
{
    const qsizetype cache = cacheNear(event->position());
    // A click picks the ringed cache as well, which lets the chooser scroll its row back into
    // view.
    if (cache >= 0)
        emit cachePicked(cache);
}

#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QWidget>

class CacheTableModel;

// A plot of the caches where they lie, north up: an equirectangular projection around the
// centre of their area, drawn from the list alone (no map tiles, no network). Each cache is a
// dot in its type's colour, grey when it will not be loaded; the home point is a cross; a scale
// bar gives the distances. Hovering or clicking a cache picks it.
class CacheMap : public QWidget
{
    Q_OBJECT

public:
    explicit CacheMap(QWidget *parent = nullptr);

    // The caches, their load and the home point come from the table's model.
    void setModel(const CacheTableModel *caches);
    // The cache ringed as the current one; -1 for none.
    void setCurrentCache(qsizetype cache);
    // Where a cache is drawn, in the widget's pixels.
    QPointF pointOf(qsizetype cache) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void cachePicked(qsizetype cache);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // The caches' positions in kilometres east and north of the centre of their area.
    void project();
    QPointF kilometresOf(double latitude, double longitude) const;
    QPointF toWidget(QPointF kilometres) const;
    double pixelsPerKilometre() const;
    void drawScaleBar(QPainter &painter) const;
    // The caches' dots, drawn again only when what they show has changed: tens of thousands of
    // them take longer than a hover may.
    void renderDots();
    qsizetype cacheNear(QPointF at) const;

    const CacheTableModel *model = nullptr;
    QList<QPointF> positions;   // kilometres, one per cache of the list
    QPointF centreDegrees;      // longitude, latitude
    double kilometresPerDegreeEast = 0.0;
    QRectF area;   // kilometres, the caches' bounds
    qsizetype current = -1;
    QImage dots;
    bool dotsStale = true;
};

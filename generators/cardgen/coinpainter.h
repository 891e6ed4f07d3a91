#pragma once

#include "cardgen/coindesign.h"
#include "cardtable/cardtable.h"

#include <QPointF>

#include <vector>

class QPainter;

// Paints coins as they look lying on a table lit from the top left: soft
// shadow, raised rim, metal field and the embossed artwork of the face that
// lies up. All artwork is built in the constructor (which needs fonts, so a
// QGuiApplication); painting afterwards only fills ready shapes.
class CoinPainter
{
public:
    CoinPainter();

    // The shadow a coin casts on the table. Paint every coin's shadow before
    // any coin, so a shadow never falls across a neighbouring coin.
    void paintShadow(QPainter &painter, QPointF centre, double radius) const;

    // One coin; `centre` and `radius` are in the painter's units.
    void paint(QPainter &painter, CoinKind kind, CoinFace face, QPointF centre, double radius,
               double rotationDegrees) const;

private:
    const CoinDesign &design(CoinKind kind, CoinFace face) const;

    std::vector<CoinDesign> m_designs;
};

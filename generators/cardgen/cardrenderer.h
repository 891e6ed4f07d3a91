#pragma once

#include "cardgen/coinpainter.h"

#include <QByteArray>
#include <QImage>

// Draws the store's card pictures. Construct it once on the thread that owns
// the QGuiApplication (the coin artwork is cut from fonts); render() is const.
class CardRenderer
{
public:
    // Scale 1 draws the pictures every screen shows; scale 2 draws the same
    // coins, natively at twice the size, for screens with two device pixels
    // to each layout pixel and for printing.
    explicit CardRenderer(int scale = 1);

    // Entry 1 to 100 as a (450 x 350) * scale RGB888 picture.
    QImage render(int entry) const;

private:
    int m_scale;
    CoinPainter m_coins;
    QImage m_felt;      // oversampled, to draw on
    QImage m_plainFelt; // at picture size, to tell coins from table
};

// Entry 1 to 100 through one shared renderer per scale (1 or 2).
QImage renderCard(int entry, int scale = 1);

// A BMP file as the store holds it: 24 bits per pixel, uncompressed (BI_RGB),
// bottom-up rows padded to four bytes.
QByteArray encodeBmp24(const QImage &image);

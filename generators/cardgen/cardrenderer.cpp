#include "cardgen/cardrenderer.h"

#include "cardgen/cardlayout.h"

#include <QPainter>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Drawn this many times larger and scaled down, for smooth edges and lettering.
constexpr int kOversample = 3;

// A green baize, calm and a little darker towards the corners. Copper and
// silver both stand out clearly against it. It has no grain: grain does not
// deflate, and would double the size of the store.
QImage makeFelt(int scale)
{
    const int w = kCardPictureWidth * kOversample * scale;
    const int h = kCardPictureHeight * kOversample * scale;
    QImage felt(w, h, QImage::Format_RGB32);
    const double cx = w / 2.0, cy = h / 2.0;
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(felt.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double dx = (x - cx) / cx, dy = (y - cy) / cy;
            const double light = 1.0 - 0.12 * (dx * dx + dy * dy);
            auto channel = [&](int v) { return static_cast<int>(std::lround(v * light)); };
            row[x] = qRgb(channel(40), channel(98), channel(66));
        }
    }
    return felt;
}

// Rounds every pixel that differs from the bare felt to a multiple of four.
// The eye cannot tell, but the smooth metal shading then repeats often enough
// for deflate to shrink the store by a third. The felt itself keeps every
// level: rounded, its gentle darkening would show as rings.
void roundCoinShades(QImage &picture, const QImage &plainFelt)
{
    constexpr int kStep = 4;
    for (int y = 0; y < picture.height(); ++y) {
        uchar *pixel = picture.scanLine(y);
        const uchar *felt = plainFelt.constScanLine(y);
        for (int x = 0; x < picture.width(); ++x, pixel += 3, felt += 3) {
            const int difference = std::abs(pixel[0] - felt[0]) + std::abs(pixel[1] - felt[1]) + std::abs(pixel[2] - felt[2]);
            if (difference <= 2 * kStep)
                continue;
            for (int c = 0; c < 3; ++c)
                pixel[c] = static_cast<uchar>(std::min(255, (pixel[c] + kStep / 2) / kStep * kStep));
        }
    }
}

} // namespace

CardRenderer::CardRenderer(int scale)
    : m_scale(scale),
      m_felt(makeFelt(scale)),
      m_plainFelt(m_felt.scaled(kCardPictureWidth * scale, kCardPictureHeight * scale, Qt::IgnoreAspectRatio,
                                Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_RGB888))
{
}

QImage CardRenderer::render(int entry) const
{
    const std::vector<PlacedCoin> coins = cardLayout(entry);
    QImage large = m_felt.copy();
    {
        QPainter painter(&large);
        painter.setRenderHint(QPainter::Antialiasing);
        // The layout is in picture pixels at scale 1; a scale 2 picture draws
        // the same vector coins on twice as many pixels, so its edges and
        // lettering are sharp, not a 1x picture blown up.
        painter.scale(kOversample * m_scale, kOversample * m_scale);
        for (const PlacedCoin &coin : coins)
            m_coins.paintShadow(painter, coin.centre, coin.radius);
        for (const PlacedCoin &coin : coins)
            m_coins.paint(painter, coin.kind, coin.face, coin.centre, coin.radius, coin.rotationDegrees);
    }
    QImage picture = large.scaled(kCardPictureWidth * m_scale, kCardPictureHeight * m_scale, Qt::IgnoreAspectRatio,
                                  Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_RGB888);
    roundCoinShades(picture, m_plainFelt);
    return picture;
}

QImage renderCard(int entry, int scale)
{
    if (scale == 2) {
        static const CardRenderer twice(2);
        return twice.render(entry);
    }
    static const CardRenderer renderer;
    return renderer.render(entry);
}

QByteArray encodeBmp24(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const int width = rgb.width();
    const int height = rgb.height();
    const int stride = (width * 3 + 3) & ~3;
    constexpr int kHeaderSize = 14 + 40;
    const std::uint32_t imageSize = static_cast<std::uint32_t>(stride) * static_cast<std::uint32_t>(height);

    QByteArray out(kHeaderSize + static_cast<qsizetype>(imageSize), '\0');
    auto *data = reinterpret_cast<uchar *>(out.data());
    auto put16 = [&](int at, std::uint16_t v) { qToLittleEndian(v, data + at); };
    auto put32 = [&](int at, std::uint32_t v) { qToLittleEndian(v, data + at); };
    data[0] = 'B';
    data[1] = 'M';
    put32(2, kHeaderSize + imageSize);
    put32(10, kHeaderSize);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height)); // positive: rows run bottom-up
    put16(26, 1);
    put16(28, 24);
    put32(30, 0); // BI_RGB
    put32(34, imageSize);
    put32(38, 2835); // 72 dots per inch
    put32(42, 2835);

    for (int y = 0; y < height; ++y) {
        const uchar *source = rgb.constScanLine(y);
        uchar *target = data + kHeaderSize + static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(stride);
        for (int x = 0; x < width; ++x) {
            target[3 * x] = source[3 * x + 2];
            target[3 * x + 1] = source[3 * x + 1];
            target[3 * x + 2] = source[3 * x];
        }
    }
    return out;
}

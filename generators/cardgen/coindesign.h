#pragma once

#include "cardtable/cardtable.h"

#include <QPainterPath>

#include <vector>

// The artwork of one face of one coin, as shapes in a frame where the coin is a
// disc of radius 100 centred on the origin (y grows downwards). Built once from
// fonts and curves; CoinPainter only fills these shapes, so drawing a hundred
// cards never touches the font machinery again.
class CoinDesign
{
public:
    // How a shape stands out from the coin's field.
    enum class Tone {
        Raised,        // relief: portrait, building, eagle; lit from the top left
        Shaded,        // recessed or textured parts of the relief: hair, coat, stripes
        Line,          // engraved detail lines
        Gleam,         // highlights on the relief
        Lettering,     // the words a pupil reads: dark, bold, embossed
        SmallLettering // mottoes and the rim legend: fainter, so they never compete
    };
    struct Layer
    {
        QPainterPath path;
        Tone tone;
    };

    CoinDesign(CoinKind kind, CoinFace face);

    const std::vector<Layer> &layers() const { return m_layers; }

private:
    void add(const QPainterPath &path, Tone tone) { m_layers.push_back({path, tone}); }

    void buildLincoln();
    void buildJefferson();
    void buildRoosevelt();
    void buildWashington();
    void buildKennedy();
    void buildShield();
    void buildMonticello();
    void buildTorch();
    void buildQuarterEagle();
    void buildSealEagle();

    std::vector<Layer> m_layers;
};

#pragma once

#include <QString>

class PageSurface;

// What the certificate of a round says: the results window's texts.
struct CertificateTexts
{
    QString name;
    QString scoreLine;
    QString practiceLine;
    QString dateStamp;
    bool perfectRound = false; // every question answered right: the award star
};

// The block of text under the banner: the name, an empty line, the score
// line, the practice line and the date stamp, each ending in a line break.
QString certificateTextBlock(const CertificateTexts &texts);

// The footer line: the product's name and, on the same line, who made it.
QString certificateFooter();

// Paints the one page of the certificate, in points from the top left of the
// printable area: the banner at (90, 100), the text block in 18-point Arial
// with its first baseline at (100, 200), the star at (50, 425) for a perfect
// round, and the footer in 10-point Arial at (100, 700).
void paintCertificate(PageSurface &page, const CertificateTexts &texts);

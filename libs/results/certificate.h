#pragma once

#include "report/scorereport.h"

#include <QString>

class PageSurface;

// The certificate says what the results window shows, the same texts the
// score report is built from.

// The block of text under the banner: the name, an empty line, the score
// line, the practice line and the date stamp, each ending in a line break.
QString certificateTextBlock(const RoundTexts &texts);

// What the print queue lists the certificate's job as: the product, the
// word certificate and the pupil's name on one line, so a teacher can tell
// whose page is whose in a shared queue.
QString certificateJobName(const QString &pupilName);

// The footer line: the product's name and, on the same line, who made it.
QString certificateFooter();

// Paints the one page of the certificate, in points from the top left of the
// printable area: the banner at (90, 100), the text block in 18-point Arial
// with its first baseline at (100, 200), the star at (50, 425) for a perfect
// round (every question answered right), and the footer in 10-point Arial at
// (100, 700).
void paintCertificate(PageSurface &page, const RoundTexts &texts, bool perfectRound);

/*
 * Builds the palette every window sets from a fixed table, so the colours a design expects do not
 * follow the desktop's theme. Each row names a role and two colours: the loop writes the first
 * into the Active and Inactive groups and the second into the Disabled group.
 */
#include "ui/palette.h"

QPalette designPalette()
{
    // Qt's own light palette (Fusion), read off an unthemed desktop and
    // written out, because Qt derives even its style's "standard" palette
    // from the desktop's theme.
    struct Role
    {
        QPalette::ColorRole role;
        // Used for both Active and Inactive, so a window behind another looks the same as the
        // front one.
        QRgb normal;
        QRgb disabled;
    };
    static constexpr Role kRoles[] = {
        {QPalette::WindowText, 0xff000000, 0xffbebebe},
        {QPalette::Button, 0xffefefef, 0xffefefef},
        {QPalette::Light, 0xffffffff, 0xffffffff},
        {QPalette::Midlight, 0xffcacaca, 0xffcacaca},
        {QPalette::Dark, 0xff9f9f9f, 0xffbebebe},
        {QPalette::Mid, 0xffb8b8b8, 0xffb8b8b8},
        {QPalette::Text, 0xff000000, 0xffbebebe},
        {QPalette::BrightText, 0xffffffff, 0xffffffff},
        {QPalette::ButtonText, 0xff000000, 0xffbebebe},
        {QPalette::Base, 0xffffffff, 0xffefefef},
        {QPalette::Window, 0xffefefef, 0xffefefef},
        {QPalette::Shadow, 0xff767676, 0xffb1b1b1},
        {QPalette::Highlight, 0xff308cc6, 0xff919191},
        {QPalette::HighlightedText, 0xffffffff, 0xffffffff},
        {QPalette::Link, 0xff0000ff, 0xff0000ff},
        {QPalette::LinkVisited, 0xffff00ff, 0xffff00ff},
        {QPalette::AlternateBase, 0xfff7f7f7, 0xfff7f7f7},
        {QPalette::NoRole, 0xff000000, 0xff000000},
        {QPalette::ToolTipBase, 0xffffffdc, 0xffffffdc},
        {QPalette::ToolTipText, 0xff000000, 0xff000000},
        {QPalette::PlaceholderText, 0x80000000, 0x80000000},
    };
    QPalette palette;
    for (const Role &r : kRoles) {
        // fromRgba keeps each value's alpha byte, so an entry that is not fully opaque stays that
        // way.
        palette.setColor(QPalette::Active, r.role, QColor::fromRgba(r.normal));
        palette.setColor(QPalette::Inactive, r.role, QColor::fromRgba(r.normal));
        palette.setColor(QPalette::Disabled, r.role, QColor::fromRgba(r.disabled));
    }
    return palette;
}

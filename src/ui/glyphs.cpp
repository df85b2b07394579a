/*
 * Draws the icons, logo and window backdrop as vector shapes on an ICanvas, keeping no state
 * between calls. DrawGlyph turns its area into a Grid, picks a stroke width and hands both to the
 * helper for the kind; the helpers work in 24 x 24 units, which the Grid converts to device
 * pixels. DrawLogo scales by its height and DrawBackground by both sides of its area, without the
 * Grid. Later shapes cover earlier ones, so the order of the drawing calls matters.
 */
#include "ui/glyphs.h"

#include <algorithm>

namespace ui {
namespace {

// Maps a 24 x 24 icon grid into a device rectangle.
struct Grid {
    float left, top, unit;
    TPointF P(float x, float y) const { return {left + x * unit, top + y * unit}; }
    float U(float v) const { return v * unit; }
    // TRect holds whole pixels: adding 0.5 before the cut rounds to the nearest one for
    // coordinates from zero up. P keeps the fractions.
    TRect R(float l, float t, float r, float b) const {
        return {static_cast<int>(left + l * unit + 0.5f), static_cast<int>(top + t * unit + 0.5f),
                static_cast<int>(left + r * unit + 0.5f), static_cast<int>(top + b * unit + 0.5f)};
    }
};

// The shorter side sets the unit and the rest of the longer side is split evenly: an area 48 wide
// and 24 high gives unit 1 and a left margin of 12.
Grid MakeGrid(const TRect& area) {
    const float size = static_cast<float>(std::min(area.Width(), area.Height()));
    const float left = static_cast<float>(area.left) + (static_cast<float>(area.Width()) - size) / 2;
    const float top = static_cast<float>(area.top) + (static_cast<float>(area.Height()) - size) / 2;
    return {left, top, size / 24.0f};
}

// The first corner is repeated as the fifth point, which closes the outline.
void Box(ICanvas& c, const Grid& g, float l, float t, float r, float b, TColor color, float w) {
    c.Polyline({g.P(l, t), g.P(r, t), g.P(r, b), g.P(l, b), g.P(l, t)}, color, w);
}

void Monitor(ICanvas& c, const Grid& g, TColor s, TColor a, float w) {
    Box(c, g, 3, 4, 21, 16, s, w);
    c.Line(g.P(12, 16), g.P(12, 19.5f), s, w);
    c.Line(g.P(8, 20), g.P(16, 20), s, w);
    c.Polyline({g.P(6, 13), g.P(9, 10), g.P(12, 12), g.P(15, 8), g.P(18, 9.5f)}, a, w);
}

void Drive(ICanvas& c, const Grid& g, TColor s, TColor a, float w) {
    Box(c, g, 3, 6, 21, 18, s, w);
    c.Line(g.P(3, 13), g.P(21, 13), s, w);
    c.Line(g.P(6, 15.5f), g.P(12, 15.5f), s, w);
    c.FillEllipse(g.R(16.2f, 14.3f, 18.6f, 16.7f), a);
}

void Chip(ICanvas& c, const Grid& g, TColor s, TColor a, float w) {
    Box(c, g, 6, 6, 18, 18, s, w);
    // Each pass draws one pin on all four sides, twelve in total.
    for (float p : {9.0f, 12.0f, 15.0f}) {
        c.Line(g.P(p, 3), g.P(p, 6), s, w);
        c.Line(g.P(p, 18), g.P(p, 21), s, w);
        c.Line(g.P(3, p), g.P(6, p), s, w);
        c.Line(g.P(18, p), g.P(21, p), s, w);
    }
    c.FillRect(g.R(9.5f, 9.5f, 14.5f, 14.5f), a);
}

void MemoryModule(ICanvas& c, const Grid& g, TColor s, TColor a, float w) {
    // The points at x 13 and 11 step up to y 15 and back, which cuts the notch into the bottom
    // edge.
    c.Polyline({g.P(2.5f, 7), g.P(21.5f, 7), g.P(21.5f, 16), g.P(13, 16), g.P(13, 15), g.P(11, 15),
                g.P(11, 16), g.P(2.5f, 16), g.P(2.5f, 7)},
               s, w);
    for (float x : {4.5f, 9.0f, 15.0f}) {
        c.FillRect(g.R(x, 9, x + 3.5f, 13), a);
    }
    // Steps of 2 are exact in float, so the loop does reach 20 and draws nine contacts.
    for (float x = 4; x <= 20; x += 2) {
        c.Line(g.P(x, 16), g.P(x, 18.5f), s, w * 0.7f);
    }
}

void GraphicsCard(ICanvas& c, const Grid& g, TColor s, TColor a, float w) {
    c.Line(g.P(2.5f, 5), g.P(2.5f, 20), s, w);
    Box(c, g, 2.5f, 7, 21.5f, 17, s, w);
    // Ring and hub share the centre (9.5, 12); move them together.
    c.FrameEllipse(g.R(6, 8.5f, 13, 15.5f), a, w);
    c.FillEllipse(g.R(8.7f, 11.2f, 10.3f, 12.8f), a);
    c.FillRect(g.R(15, 10, 19, 14), a);
    c.Line(g.P(7, 17), g.P(7, 19.5f), s, w);
    c.Line(g.P(7, 19.5f), g.P(17, 19.5f), s, w);
}

}  // namespace

void DrawGlyph(ICanvas& canvas, TGlyphKind kind, const TRect& area, int dpi, TColor stroke, TColor accent) {
    if (area.Width() <= 0 || area.Height() <= 0) {
        return;
    }
    const Grid g = MakeGrid(area);
    // About 1.5 design pixels at the 40-pixel page icon, thinner on small glyphs, never below one pixel.
    const float width = std::max(1.0f, std::min(g.U(1.0f), 1.6f * static_cast<float>(dpi) / kDesignDpi));
    // At kDesignDpi a 40-pixel square has unit 1.67, which the cap cuts to 1.6; a 16-pixel one has
    // 0.67, raised to 1.
    switch (kind) {
        case TGlyphKind::None:
            break;
        case TGlyphKind::Monitor:
            Monitor(canvas, g, stroke, accent, width);
            break;
        case TGlyphKind::Drive:
            Drive(canvas, g, stroke, accent, width);
            break;
        case TGlyphKind::Chip:
            Chip(canvas, g, stroke, accent, width);
            break;
        case TGlyphKind::MemoryModule:
            MemoryModule(canvas, g, stroke, accent, width);
            break;
        case TGlyphKind::GraphicsCard:
            GraphicsCard(canvas, g, stroke, accent, width);
            break;
        case TGlyphKind::Minimize:
            // The title-bar glyphs use 1.5 units instead of the shared width and ignore the accent
            // colour.
            canvas.Line(g.P(5, 12), g.P(19, 12), stroke, std::max(1.0f, g.U(1.5f)));
            break;
        case TGlyphKind::Close:
            canvas.Line(g.P(6, 6), g.P(18, 18), stroke, std::max(1.0f, g.U(1.5f)));
            canvas.Line(g.P(18, 6), g.P(6, 18), stroke, std::max(1.0f, g.U(1.5f)));
            break;
    }
}

void DrawLogo(ICanvas& canvas, const TRect& area, int dpi) {
    if (area.Width() <= 0 || area.Height() <= 0) {
        return;
    }
    // Mark: a shield in the accent colour with a dark quill across it, as wide as the logo is high.
    const float h = static_cast<float>(area.Height());
    const float l = static_cast<float>(area.left);
    const float t = static_cast<float>(area.top);
    // Both axes scale by the height, so a wide area does not stretch the mark: at height 40 the
    // shield spans x 3.2 to 36.8.
    auto at = [&](float x, float y) { return TPointF{l + x * h, t + y * h}; };
    canvas.FillPolygon({at(0.08f, 0.08f), at(0.5f, 0.0f), at(0.92f, 0.08f), at(0.9f, 0.55f), at(0.5f, 1.0f),
                        at(0.1f, 0.55f)},
                       kAccentColor);
    canvas.FillPolygon({at(0.72f, 0.16f), at(0.62f, 0.5f), at(0.34f, 0.84f), at(0.3f, 0.8f), at(0.5f, 0.42f)},
                       kDarkTextColor);
    const float stroke = std::max(1.0f, static_cast<float>(dpi) / kDesignDpi);
    canvas.Line(at(0.6f, 0.32f), at(0.36f, 0.76f), kAccentColor, stroke);

    // Wordmark beside the mark.
    const int textLeft = area.left + static_cast<int>(h * 1.25f);
    // At height 40 the text starts 50 pixels in with a 32-pixel font, already in device pixels. An
    // area too narrow for that shows the mark alone.
    if (textLeft < area.right) {
        TFontSpec font{"Segoe UI", std::max(1, static_cast<int>(h * 0.82f)), true, kWhite};
        canvas.Text(TRect{textLeft, area.top, area.right, area.bottom}, "Quillon", font, TTextAlign::Left,
                    TTextVAlign::Center);
    }
}

void DrawBackground(ICanvas& canvas, const TRect& area, int /*dpi*/) {
    if (area.Width() <= 0 || area.Height() <= 0) {
        return;
    }
    canvas.FillGradient(area, TColor::Rgb(0x2A303D), TColor::Rgb(0x22262F));
    // Two faint facets across the upper half give the surface some depth without distracting.
    const float l = static_cast<float>(area.left), t = static_cast<float>(area.top);
    const float w = static_cast<float>(area.Width()), hgt = static_cast<float>(area.Height());
    const TColor light = TColor::Rgb(0x3A4152).WithAlpha(40);
    // The translucent facets blend with the gradient, so it has to be painted first. On 1000 x 600
    // the left one reaches x 550 and the right one starts at x 700, so they do not overlap.
    canvas.FillPolygon({{l, t}, {l + w * 0.55f, t}, {l, t + hgt * 0.45f}}, light);
    canvas.FillPolygon({{l + w, t}, {l + w, t + hgt * 0.3f}, {l + w * 0.7f, t}}, light.WithAlpha(28));
}

}  // namespace ui

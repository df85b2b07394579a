#pragma once
// Vector drawings used in place of bitmaps: page-button icons, title-bar button glyphs, the logo
// and the window background. Each draws into a device rectangle and scales its strokes with DPI.
#include "ui/canvas.h"
#include "ui/colors.h"
#include "ui/dpi.h"

namespace ui {

enum class TGlyphKind {
    None,
    Monitor,       // System page
    Drive,         // Drives page
    Chip,          // CPU page
    MemoryModule,  // RAM page
    GraphicsCard,  // GPU page
    Minimize,
    Close,
};

// Draws a glyph centred in `area` (device pixels); `stroke` is the main line colour, `accent` the
// detail colour.
void DrawGlyph(ICanvas& canvas, TGlyphKind kind, const TRect& area, int dpi, TColor stroke, TColor accent);

// Wordmark with its quill-and-shield mark, fitted into `area`.
void DrawLogo(ICanvas& canvas, const TRect& area, int dpi);

// Window background: a dark gradient in the window colour's tones with a faint diagonal pattern.
void DrawBackground(ICanvas& canvas, const TRect& area, int dpi);

}  // namespace ui

#pragma once
// Design sizes are 96-DPI pixels; the window's monitor decides the device pixels.
#include "ui/canvas.h"

namespace ui {

inline constexpr int kDesignDpi = 96;

// value * dpi / 96 rounded the way the system scales window metrics (MulDiv: halves away from zero).
int ScaleDpi(int value, int dpi);
// Inverse mapping for input coordinates (device pixels back to design pixels, rounded down).
int UnscaleDpi(int value, int dpi);

// What a control needs to paint itself: the monitor's DPI and where it sits on the canvas.
struct TPaintContext {
    int dpi = kDesignDpi;
    TRect bounds;  // the control's rectangle in device pixels of the window's client area

    int Scale(int designPx) const { return ScaleDpi(designPx, dpi); }
    float ScaleF(float designPx) const { return designPx * static_cast<float>(dpi) / kDesignDpi; }
    // Design-pixel rectangle relative to the control, mapped to device pixels on the canvas.
    TRect Map(const TRect& local) const;
    // A point relative to the control, in design pixels, on the canvas.
    TPointF MapF(float x, float y) const;
    // Font whose height is in design pixels, scaled for drawing.
    TFontSpec ScaleFont(const TFontSpec& designFont) const;
};

}  // namespace ui

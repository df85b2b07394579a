/*
 * Converts between 96-DPI design pixels and device pixels: the integer mappings of the paint
 * context round to the nearest pixel through ScaleDpi, while UnscaleDpi takes input coordinates
 * back and rounds down.
 */
#include "ui/dpi.h"

#include <cstdint>

namespace ui {

int ScaleDpi(int value, int dpi) {
    if (dpi == kDesignDpi) {
        return value;
    }
    const std::int64_t product = std::int64_t{value} * dpi;
    // Halves away from zero, as MulDiv does.
    const std::int64_t half = kDesignDpi / 2;
    // 2 at 120 DPI is 2.5 and becomes 3; -2 becomes -3, since the negative branch rounds the
    // magnitude and restores the sign.
    const std::int64_t scaled =
        product >= 0 ? (product + half) / kDesignDpi : -((-product + half) / kDesignDpi);
    return static_cast<int>(scaled);
}

int UnscaleDpi(int value, int dpi) {
    if (dpi <= 0 || dpi == kDesignDpi) {
        return value;
    }
    const std::int64_t product = std::int64_t{value} * kDesignDpi;
    // Floor division so that device pixel d lies inside the design pixel that covers it.
    std::int64_t q = product / dpi;
    // C++ division truncates toward zero, so at 144 DPI device pixel -1 would give 0; lowering the
    // quotient makes it -1.
    if (product % dpi != 0 && product < 0) {
        --q;
    }
    return static_cast<int>(q);
}

TRect TPaintContext::Map(const TRect& local) const {
    return {bounds.left + Scale(local.left), bounds.top + Scale(local.top), bounds.left + Scale(local.right),
            bounds.top + Scale(local.bottom)};
}

TPointF TPaintContext::MapF(float x, float y) const {
    return {static_cast<float>(bounds.left) + ScaleF(x), static_cast<float>(bounds.top) + ScaleF(y)};
}

TFontSpec TPaintContext::ScaleFont(const TFontSpec& designFont) const {
    TFontSpec f = designFont;
    f.heightPx = Scale(designFont.heightPx);
    return f;
}

}  // namespace ui

#pragma once
// The drawing surface controls paint on. Coordinates are device pixels of the window's client
// area; the control scales its own 96-DPI design sizes with Scale(). The Win32 host implements it
// with GDI (ClearType text) and GDI+ (anti-aliased shapes); tests record the calls.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

struct TColor {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    static constexpr TColor Rgb(std::uint32_t rgb) {
        return TColor{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                      static_cast<std::uint8_t>(rgb), 255};
    }
    constexpr TColor WithAlpha(std::uint8_t alpha) const { return TColor{r, g, b, alpha}; }
    constexpr std::uint32_t ToRgb() const { return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b; }
    bool operator==(const TColor&) const = default;
};

struct TRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const TRect&) const = default;
};

struct TPointF {
    float x = 0, y = 0;
};

struct TFontSpec {
    std::string name = "Segoe UI";
    int heightPx = 13;  // character height in device pixels (already scaled)
    bool bold = false;
    TColor color = TColor::Rgb(0xFFFFFF);
    bool operator==(const TFontSpec&) const = default;
};

enum class TTextAlign { Left, Center, Right };
enum class TTextVAlign { Top, Center, Bottom };

class ICanvas {
  public:
    virtual ~ICanvas() = default;

    virtual void FillRect(const TRect& rect, TColor color) = 0;
    virtual void FrameRect(const TRect& rect, TColor color, float width) = 0;
    virtual void FillRoundRect(const TRect& rect, float radius, TColor color) = 0;
    virtual void FillEllipse(const TRect& rect, TColor color) = 0;
    virtual void FrameEllipse(const TRect& rect, TColor color, float width) = 0;
    virtual void Line(TPointF from, TPointF to, TColor color, float width) = 0;
    virtual void Polyline(const std::vector<TPointF>& points, TColor color, float width) = 0;
    virtual void FillPolygon(const std::vector<TPointF>& points, TColor color) = 0;
    // Vertical gradient from top colour to bottom colour.
    virtual void FillGradient(const TRect& rect, TColor top, TColor bottom) = 0;
    // Polygon filled with a vertical gradient over its bounding box (the chart areas); a canvas
    // without gradients fills it with the bottom colour.
    virtual void FillPolygonGradient(const std::vector<TPointF>& points, TColor /*top*/, TColor bottom) {
        FillPolygon(points, bottom);
    }
    // The area between a line (points with increasing x) and a horizontal baseline below it, with
    // a vertical gradient over its bounding box: the polygon of the line closed along the baseline.
    virtual void FillAreaUnderLine(const std::vector<TPointF>& line, float baseline, TColor top,
                                   TColor bottom) {
        if (line.empty()) {
            return;
        }
        std::vector<TPointF> polygon;
        polygon.reserve(line.size() + 2);
        polygon.push_back({line.front().x, baseline});
        polygon.insert(polygon.end(), line.begin(), line.end());
        polygon.push_back({line.back().x, baseline});
        FillPolygonGradient(polygon, top, bottom);
    }

    // Single-line text (no wrapping unless `wrap`), clipped to rect, ellipsis never added.
    virtual void Text(const TRect& rect, std::string_view utf8, const TFontSpec& font, TTextAlign align,
                      TTextVAlign valign, bool wrap = false) = 0;
    // Width and height the text would take in that font.
    virtual void MeasureText(std::string_view utf8, const TFontSpec& font, int& width, int& height) = 0;

    // Restricts drawing to a rectangle until the matching PopClip.
    virtual void PushClip(const TRect& rect) = 0;
    virtual void PopClip() = 0;

    // Draws into `area` what `paint` draws there, from a picture the canvas keeps for `owner` while
    // `key` stays the same: the parts of a control that change seldom (a chart's background, grid
    // and labels) are drawn once and then copied. `key` must describe everything `paint` depends
    // on. A canvas without pictures paints every time.
    virtual void CachedLayer(const void* /*owner*/, const std::string& /*key*/, const TRect& /*area*/,
                             const std::function<void(ICanvas&)>& paint) {
        paint(*this);
    }
};

}  // namespace ui

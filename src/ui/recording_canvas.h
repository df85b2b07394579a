#pragma once
// ICanvas that records every drawing call with the area it touches, for native tests of painting.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ui/canvas.h"

namespace ui {

class RecordingCanvas : public ICanvas {
  public:
    struct Op {
        std::string kind;  // "FillRect", "Text", ...
        TRect area;        // bounding box of what the call may touch
        TColor color;
        std::string text;  // for Text
        TFontSpec font;    // for Text
        TRect clip;        // the area drawing was restricted to (all pushed clips together)
        bool clipped = false;
        bool inLayer = false;  // drawn for a CachedLayer picture
    };

    std::vector<Op> ops;
    std::vector<TRect> clips;  // current clip stack
    int maxClipDepth = 0;
    // Text metrics for MeasureText: each character is charWidth wide, lines are font height tall.
    int charWidth = 7;

    void FillRect(const TRect& r, TColor c) override { Add("FillRect", r, c); }
    void FrameRect(const TRect& r, TColor c, float) override { Add("FrameRect", r, c); }
    void FillRoundRect(const TRect& r, float, TColor c) override { Add("FillRoundRect", r, c); }
    void FillEllipse(const TRect& r, TColor c) override { Add("FillEllipse", r, c); }
    void FrameEllipse(const TRect& r, TColor c, float) override { Add("FrameEllipse", r, c); }
    void Line(TPointF a, TPointF b, TColor c, float w) override { Add("Line", Bounds({a, b}, w), c); }
    void Polyline(const std::vector<TPointF>& p, TColor c, float w) override {
        Add("Polyline", Bounds(p, w), c);
    }
    void FillPolygon(const std::vector<TPointF>& p, TColor c) override {
        Add("FillPolygon", Bounds(p, 0), c);
    }
    void FillGradient(const TRect& r, TColor top, TColor) override { Add("FillGradient", r, top); }
    void Text(const TRect& r, std::string_view utf8, const TFontSpec& font, TTextAlign, TTextVAlign,
              bool) override {
        ops.push_back({"Text", r, font.color, std::string(utf8), font, EffectiveClip(), !clips.empty(),
                       layerDepth_ > 0});
    }
    void MeasureText(std::string_view utf8, const TFontSpec& font, int& width, int& height) override {
        width = static_cast<int>(utf8.size()) * charWidth;
        height = font.heightPx;
    }
    void PushClip(const TRect& r) override {
        clips.push_back(r);
        maxClipDepth = std::max(maxClipDepth, static_cast<int>(clips.size()));
    }
    void PopClip() override {
        if (!clips.empty()) {
            clips.pop_back();
        }
    }
    // Records the picture's key and paints it every time.
    std::vector<std::string> layerKeys;
    void CachedLayer(const void*, const std::string& key, const TRect&,
                     const std::function<void(ICanvas&)>& paint) override {
        layerKeys.push_back(key);
        ++layerDepth_;
        paint(*this);
        --layerDepth_;
    }

    // True when every recorded call stays inside the rectangle.
    bool AllInside(const TRect& bounds) const {
        return std::all_of(ops.begin(), ops.end(), [&](const Op& op) {
            return op.area.left >= bounds.left && op.area.top >= bounds.top &&
                   op.area.right <= bounds.right && op.area.bottom <= bounds.bottom;
        });
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> t;
        for (const auto& op : ops) {
            if (op.kind == "Text") {
                t.push_back(op.text);
            }
        }
        return t;
    }

  private:
    int layerDepth_ = 0;
    void Add(const char* kind, const TRect& r, TColor c) {
        ops.push_back({kind, r, c, {}, {}, EffectiveClip(), !clips.empty(), layerDepth_ > 0});
    }
    TRect EffectiveClip() const {
        if (clips.empty()) {
            return {};
        }
        TRect c = clips.front();
        for (const TRect& r : clips) {
            c = {std::max(c.left, r.left), std::max(c.top, r.top), std::min(c.right, r.right),
                 std::min(c.bottom, r.bottom)};
        }
        return c;
    }
    // Pixels a shape may touch: its points widened by half the stroke, low edges rounded down and
    // high edges rounded up.
    static TRect Bounds(const std::vector<TPointF>& points, float strokeWidth) {
        if (points.empty()) {
            return {};
        }
        float l = points[0].x, t = points[0].y, r = l, b = t;
        for (const auto& p : points) {
            l = std::min(l, p.x);
            t = std::min(t, p.y);
            r = std::max(r, p.x);
            b = std::max(b, p.y);
        }
        const float half = strokeWidth / 2;
        return {static_cast<int>(std::floor(l - half)), static_cast<int>(std::floor(t - half)),
                static_cast<int>(std::ceil(r + half)), static_cast<int>(std::ceil(b + half))};
    }
};

}  // namespace ui

#pragma once
// ICanvas over a device context: text through GDI (ClearType, DrawTextW), shapes through GDI+
// (anti-aliased). Both share one clip stack so a pushed clip limits either kind of drawing.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "ui/canvas.h"
#include "ui/win32/gdi_handles.h"

namespace ui::win32 {

// Fonts by face, height and weight; kept for the life of the cache (a window keeps one).
class TFontCache {
  public:
    HFONT Get(const TFontSpec& wanted);

  private:
    std::map<std::tuple<std::string, int, bool>, TFontHandle> fonts_;
};

// Pictures of CachedLayer by owner, each with the key it was drawn for (a window keeps one).
class TLayerCache {
  public:
    struct TLayer {
        std::string key;
        TOffscreenBitmap bitmap;
    };
    // The picture of `owner`, or nullptr.
    TLayer* Find(const void* owner);
    TLayer& Put(const void* owner, std::string key, TOffscreenBitmap bitmap);
    std::size_t Size() const { return layers_.size(); }

  private:
    // Controls that come and go leave their pictures behind: past this many, all are dropped.
    static constexpr std::size_t kMaxLayers = 32;
    std::map<const void*, TLayer> layers_;
};

class TGdiCanvas final : public ICanvas {
  public:
    // The DC must outlive the canvas; GDI+ must be started. Without `layers` CachedLayer paints
    // every time. Drawing coordinates are shifted by -origin onto the DC. `pixels`, when given, are
    // the pixels of the bitmap the DC draws into (an off-screen picture): some shapes are drawn
    // straight into them.
    TGdiCanvas(HDC dc, TFontCache& fonts, TLayerCache* layers = nullptr, TPointF origin = {},
               TPixelRows pixels = {});
    ~TGdiCanvas() override;
    TGdiCanvas(const TGdiCanvas&) = delete;
    TGdiCanvas& operator=(const TGdiCanvas&) = delete;

    void FillRect(const TRect& rect, TColor color) override;
    void FrameRect(const TRect& rect, TColor color, float width) override;
    void FillRoundRect(const TRect& rect, float radius, TColor color) override;
    void FillEllipse(const TRect& rect, TColor color) override;
    void FrameEllipse(const TRect& rect, TColor color, float width) override;
    void Line(TPointF from, TPointF to, TColor color, float width) override;
    void Polyline(const std::vector<TPointF>& points, TColor color, float width) override;
    void FillPolygon(const std::vector<TPointF>& points, TColor color) override;
    void FillGradient(const TRect& rect, TColor top, TColor bottom) override;
    void FillPolygonGradient(const std::vector<TPointF>& points, TColor top, TColor bottom) override;
    // Straight into the pixels when the canvas has them (the window's back buffer): no GDI+ per
    // chart sample. Otherwise the polygon through GDI+.
    void FillAreaUnderLine(const std::vector<TPointF>& line, float baseline, TColor top,
                           TColor bottom) override;
    void Text(const TRect& rect, std::string_view utf8, const TFontSpec& font, TTextAlign align,
              TTextVAlign valign, bool wrap) override;
    void MeasureText(std::string_view utf8, const TFontSpec& font, int& width, int& height) override;
    void PushClip(const TRect& rect) override;
    void PopClip() override;
    void CachedLayer(const void* owner, const std::string& key, const TRect& area,
                     const std::function<void(ICanvas&)>& paint) override;

  private:
    // GDI+ buffers nothing for an HDC target, but text goes straight to the DC: make sure shape
    // drawing queued before it has reached the DC first.
    void FlushShapes();

    // True when nothing of `area` (device pixels before the origin shift) lies inside the clip:
    // GDI+ costs time per call even when it draws nothing.
    bool Hidden(const TRect& area) const;
    bool Hidden(const std::vector<TPointF>& points, float strokeWidth) const;
    TRect Local(const TRect& r) const;
    TPointF Local(TPointF p) const { return {p.x - origin_.x, p.y - origin_.y}; }
    std::vector<Gdiplus::PointF> LocalPoints(const std::vector<TPointF>& points) const;

    HDC dc_;
    TFontCache& fonts_;
    TLayerCache* layers_;
    TPointF origin_;
    TPixelRows pixels_;
    std::unique_ptr<Gdiplus::Graphics> graphics_;
    std::vector<Gdiplus::GraphicsState> gdiplusStates_;
    std::vector<int> gdiStates_;
    std::vector<TRect> clipBounds_;  // the pushed clips, each within the one before
};

}  // namespace ui::win32

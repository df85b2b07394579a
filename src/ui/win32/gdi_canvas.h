#pragma once
// ICanvas over a device context: text through GDI (ClearType, DrawTextW), shapes through GDI+
// (anti-aliased). Both share one clip stack so a pushed clip limits either kind of drawing.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <map>
#include <memory>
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

class TGdiCanvas final : public ICanvas {
  public:
    // The DC must outlive the canvas; GDI+ must be started.
    TGdiCanvas(HDC dc, TFontCache& fonts);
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
    void Text(const TRect& rect, std::string_view utf8, const TFontSpec& font, TTextAlign align,
              TTextVAlign valign, bool wrap) override;
    void MeasureText(std::string_view utf8, const TFontSpec& font, int& width, int& height) override;
    void PushClip(const TRect& rect) override;
    void PopClip() override;

  private:
    // GDI+ buffers nothing for an HDC target, but text goes straight to the DC: make sure shape
    // drawing queued before it has reached the DC first.
    void FlushShapes();

    HDC dc_;
    TFontCache& fonts_;
    std::unique_ptr<Gdiplus::Graphics> graphics_;
    std::vector<Gdiplus::GraphicsState> gdiplusStates_;
    std::vector<int> gdiStates_;
};

}  // namespace ui::win32

/*
 * Draws the form's canvas calls on a device context with a mix of GDI and GDI+, and in places
 * writes straight into the bitmap's pixels. Callers pass device coordinates, and each method
 * subtracts the canvas origin before drawing. Because GDI+ may hold drawing back, shapes are
 * flushed before GDI or direct pixel access, or the layers would land in the wrong order. Clips
 * are kept in three parallel stacks, one each for GDI, GDI+ and the bounds used to skip invisible
 * shapes. Fonts and finished layer pictures come from caches that live outside the canvas.
 */
#include "ui/win32/gdi_canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/win32/wide.h"
#include "ui/area_raster.h"
#include "ui/gradient_raster.h"

namespace ui::win32 {
namespace {

Gdiplus::Color ToGdiplus(TColor c) {
    // GDI+ takes alpha first.
    return Gdiplus::Color(c.a, c.r, c.g, c.b);
}

// GDI colours have no alpha, so transparency is lost here.
COLORREF ToColorRef(TColor c) {
    return RGB(c.r, c.g, c.b);
}

Gdiplus::RectF ToRectF(const TRect& r) {
    return Gdiplus::RectF(static_cast<Gdiplus::REAL>(r.left), static_cast<Gdiplus::REAL>(r.top),
                          static_cast<Gdiplus::REAL>(r.Width()), static_cast<Gdiplus::REAL>(r.Height()));
}

// A rounded rectangle outline for GDI+ (arcs in the four corners).
void AddRoundRect(Gdiplus::GraphicsPath& path, const Gdiplus::RectF& r, float radius) {
    // The arc diameter is capped by the shorter side. A 100 by 20 rectangle with radius 15 asks
    // for 30 but gets 20, which makes fully round ends.
    const float d = std::min(radius * 2, std::min(r.Width, r.Height));
    if (d <= 0) {
        path.AddRectangle(r);
        return;
    }
    // The arcs run clockwise from the top left corner. GDI+ joins the end of each to the start of
    // the next, which draws the straight sides.
    path.AddArc(r.X, r.Y, d, d, 180, 90);
    path.AddArc(r.X + r.Width - d, r.Y, d, d, 270, 90);
    path.AddArc(r.X + r.Width - d, r.Y + r.Height - d, d, d, 0, 90);
    path.AddArc(r.X, r.Y + r.Height - d, d, d, 90, 90);
    path.CloseFigure();
}

}  // namespace

// Returns a font owned by the cache, created on first use. The caller must not delete it.
HFONT TFontCache::Get(const TFontSpec& wanted) {
    // The colour is left out of the key because it is set on the device context when text is
    // drawn, so texts differing only in colour share a font.
    auto key = std::make_tuple(wanted.name, wanted.heightPx, wanted.bold);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) {
        return it->second.Get();
    }
    LOGFONTW lf{};
    // A negative height asks for the character height (without internal leading), the way
    // "13 px" font sizes are meant.
    lf.lfHeight = -std::max(1, wanted.heightPx);
    lf.lfWeight = wanted.bold ? FW_SEMIBOLD : FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = CLEARTYPE_QUALITY;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    const std::wstring face = platform::win32::Widen(wanted.name);
    // Face names longer than the fixed field are cut to 31 characters instead of raising an error.
    wcsncpy_s(lf.lfFaceName, face.c_str(), _TRUNCATE);
    TFontHandle font(CreateFontIndirectW(&lf));
    // Read before the owner is moved into the map, since the moved-from object no longer provides
    // the handle.
    HFONT handle = font.Get();
    fonts_.emplace(std::move(key), std::move(font));
    return handle;
}

TLayerCache::TLayer* TLayerCache::Find(const void* owner) {
    auto it = layers_.find(owner);
    return it == layers_.end() ? nullptr : &it->second;
}

TLayerCache::TLayer& TLayerCache::Put(const void* owner, std::string key, TOffscreenBitmap bitmap) {
    // When the cache is full and the owner is new, all layers are dropped at once, which
    // invalidates pointers returned earlier by Find or Put. Replacing the layer of a known owner
    // never triggers this.
    if (layers_.size() >= kMaxLayers && layers_.find(owner) == layers_.end()) {
        layers_.clear();
    }
    TLayer& layer = layers_[owner];
    layer.key = std::move(key);
    layer.bitmap = std::move(bitmap);
    return layer;
}

// A null layer cache turns CachedLayer into direct painting, and null pixels make gradients and
// areas use the system's drawing. The origin is the device position shown at the top left of this
// context.
TGdiCanvas::TGdiCanvas(HDC dc, TFontCache& fonts, TLayerCache* layers, TPointF origin, TPixelRows pixels)
    : dc_(dc),
      fonts_(fonts),
      layers_(layers),
      origin_(origin),
      pixels_(pixels),
      graphics_(std::make_unique<Gdiplus::Graphics>(dc)) {
    graphics_->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    // Shifts the pixel grid by half a pixel, so whole-number coordinates fall on pixel edges and
    // filled rectangles keep sharp borders.
    graphics_->SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    SetBkMode(dc_, TRANSPARENT);
}

TGdiCanvas::~TGdiCanvas() {
    // Undoes clips still pushed, so the caller's device context gets its earlier state back.
    while (!gdiStates_.empty()) {
        PopClip();
    }
    graphics_.reset();
}

// Tells whether a shape can be skipped because it lies outside the current clip. Both rectangles
// stay in device coordinates, without the origin subtracted. Edges are exclusive, so an area that
// merely touches the clip counts as hidden. With no clip pushed, nothing is skipped.
bool TGdiCanvas::Hidden(const TRect& area) const {
    if (clipBounds_.empty()) {
        return false;
    }
    const TRect& clip = clipBounds_.back();
    return area.right <= clip.left || area.left >= clip.right || area.bottom <= clip.top ||
           area.top >= clip.bottom || area.Width() <= 0 || area.Height() <= 0;
}

bool TGdiCanvas::Hidden(const std::vector<TPointF>& points, float strokeWidth) const {
    if (points.empty()) {
        return true;
    }
    float l = points.front().x, t = points.front().y, r = l, b = t;
    for (const TPointF& p : points) {
        l = std::min(l, p.x);
        t = std::min(t, p.y);
        r = std::max(r, p.x);
        b = std::max(b, p.y);
    }
    // A pixel more on every side for anti-aliasing.
    const float margin = strokeWidth / 2 + 1;
    // Rounds outwards so that no partly covered pixel is lost. For a stroke of 2 the margin is 2,
    // and points from x 10.5 to 20 give the range 8 to 22.
    return Hidden(TRect{static_cast<int>(std::floor(l - margin)), static_cast<int>(std::floor(t - margin)),
                        static_cast<int>(std::ceil(r + margin)), static_cast<int>(std::ceil(b + margin))});
}

TRect TGdiCanvas::Local(const TRect& r) const {
    const int dx = static_cast<int>(origin_.x), dy = static_cast<int>(origin_.y);
    return TRect{r.left - dx, r.top - dy, r.right - dx, r.bottom - dy};
}

std::vector<Gdiplus::PointF> TGdiCanvas::LocalPoints(const std::vector<TPointF>& points) const {
    std::vector<Gdiplus::PointF> out;
    out.reserve(points.size());
    for (const TPointF& p : points) {
        out.emplace_back(p.x - origin_.x, p.y - origin_.y);
    }
    return out;
}

// Waits until GDI+ has carried out its pending drawing. It has to precede each GDI call that
// paints on the same surface, or earlier shapes could appear on top of later ones.
void TGdiCanvas::FlushShapes() {
    graphics_->Flush(Gdiplus::FlushIntentionSync);
}

void TGdiCanvas::FillRect(const TRect& devRect, TColor color) {
    const TRect rect = Local(devRect);
    // Only fully opaque colours can use GDI, which ignores alpha. Translucent ones are blended by
    // GDI+ below.
    if (color.a == 255) {
        // Opaque fills go through GDI: exact pixel edges, no anti-aliasing seam.
        FlushShapes();
        TBrushHandle brush(CreateSolidBrush(ToColorRef(color)));
        RECT r{rect.left, rect.top, rect.right, rect.bottom};
        ::FillRect(dc_, &r, brush.Get());
        return;
    }
    Gdiplus::SolidBrush brush(ToGdiplus(color));
    graphics_->SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    graphics_->FillRectangle(&brush, ToRectF(rect));
}

void TGdiCanvas::FrameRect(const TRect& devRect, TColor color, float width) {
    if (Hidden(devRect)) {
        return;
    }
    const TRect rect = Local(devRect);
    Gdiplus::Pen pen(ToGdiplus(color), width);
    // Keeps the whole stroke inside the rectangle instead of centring it on the edge.
    pen.SetAlignment(Gdiplus::PenAlignmentInset);
    graphics_->DrawRectangle(&pen, ToRectF(rect));
}

void TGdiCanvas::FillRoundRect(const TRect& devRect, float radius, TColor color) {
    if (Hidden(devRect)) {
        return;
    }
    const TRect rect = Local(devRect);
    Gdiplus::GraphicsPath path;
    AddRoundRect(path, ToRectF(rect), radius);
    Gdiplus::SolidBrush brush(ToGdiplus(color));
    graphics_->FillPath(&brush, &path);
}

void TGdiCanvas::FillEllipse(const TRect& devRect, TColor color) {
    if (Hidden(devRect)) {
        return;
    }
    const TRect rect = Local(devRect);
    Gdiplus::SolidBrush brush(ToGdiplus(color));
    graphics_->FillEllipse(&brush, ToRectF(rect));
}

void TGdiCanvas::FrameEllipse(const TRect& devRect, TColor color, float width) {
    if (Hidden(devRect)) {
        return;
    }
    const TRect rect = Local(devRect);
    Gdiplus::Pen pen(ToGdiplus(color), width);
    Gdiplus::RectF r = ToRectF(rect);
    // The pen is centred on the outline, so the ellipse shrinks by half the stroke on each side.
    // With width 2 it moves in by 1 and the outer edge meets the rectangle.
    r.Inflate(-width / 2, -width / 2);
    graphics_->DrawEllipse(&pen, r);
}

void TGdiCanvas::Line(TPointF from, TPointF to, TColor color, float width) {
    if (Hidden({from, to}, width)) {
        return;
    }
    Gdiplus::Pen pen(ToGdiplus(color), width);
    const TPointF a = Local(from), b = Local(to);
    graphics_->DrawLine(&pen, a.x, a.y, b.x, b.y);
}

void TGdiCanvas::Polyline(const std::vector<TPointF>& points, TColor color, float width) {
    // An empty list counts as hidden. A single point passes this test and is caught by the size
    // check that follows.
    if (Hidden(points, width)) {
        return;
    }
    if (points.size() < 2) {
        return;
    }
    Gdiplus::Pen pen(ToGdiplus(color), width);
    pen.SetLineJoin(Gdiplus::LineJoinRound);
    const auto pts = LocalPoints(points);
    graphics_->DrawLines(&pen, pts.data(), static_cast<INT>(pts.size()));
}

void TGdiCanvas::FillPolygon(const std::vector<TPointF>& points, TColor color) {
    // There is no stroke to allow for, but the one-pixel margin for smoothed edges still applies.
    if (Hidden(points, 0)) {
        return;
    }
    if (points.size() < 3) {
        return;
    }
    Gdiplus::SolidBrush brush(ToGdiplus(color));
    const auto pts = LocalPoints(points);
    graphics_->FillPolygon(&brush, pts.data(), static_cast<INT>(pts.size()));
}

void TGdiCanvas::FillGradient(const TRect& devRect, TColor top, TColor bottom) {
    const TRect rect = Local(devRect);
    if (rect.Width() <= 0 || rect.Height() <= 0) {
        return;
    }
    if (top.a == 255 && bottom.a == 255 && pixels_.pixels != nullptr) {
        // Opaque gradients (chart and page backgrounds) on a picture whose pixels are at hand are
        // written straight into them: the system's gradient fill takes milliseconds for the window's
        // backdrop under software rendering.
        FlushShapes();
        // GDI batches its calls as well, so its queue must be emptied before the pixels are
        // written directly.
        GdiFlush();
        // Direct writing bypasses the clip of the device context, so the bounds are passed
        // explicitly. They are the innermost clip in local coordinates, or the whole picture when
        // none is set.
        const TRect clip =
            clipBounds_.empty() ? TRect{0, 0, pixels_.width, pixels_.height} : Local(clipBounds_.back());
        ui::FillVerticalGradient(pixels_, clip, rect, top, bottom);
        return;
    }
    if (top.a == 255 && bottom.a == 255) {
        // Otherwise through GDI: the same picture, without GDI+'s per-pixel brush and blending,
        // which costs several milliseconds per chart under software rendering.
        FlushShapes();
        // GDI expects 16 bits per channel with the colour in the high byte: 200 becomes 51200.
        auto channel = [](std::uint8_t v) { return static_cast<COLOR16>(v << 8); };
        TRIVERTEX corners[2] = {
            {rect.left, rect.top, channel(top.r), channel(top.g), channel(top.b), 0xFF00},
            {rect.right, rect.bottom, channel(bottom.r), channel(bottom.g), channel(bottom.b), 0xFF00}};
        // The two numbers index the corner array above: its upper left and lower right entries.
        GRADIENT_RECT span{0, 1};
        ::GradientFill(dc_, corners, 2, &span, 1, GRADIENT_FILL_RECT_V);
        return;
    }
    // The brush rectangle is one pixel taller than the fill so the last row gets the bottom
    // colour and GDI+ does not wrap the gradient around at the edge.
    const Gdiplus::RectF r = ToRectF(rect);
    Gdiplus::RectF brushRect(r.X, r.Y - 1, r.Width, r.Height + 2);
    Gdiplus::LinearGradientBrush brush(brushRect, ToGdiplus(top), ToGdiplus(bottom),
                                       Gdiplus::LinearGradientModeVertical);
    graphics_->FillRectangle(&brush, r);
}

void TGdiCanvas::FillPolygonGradient(const std::vector<TPointF>& points, TColor top, TColor bottom) {
    if (Hidden(points, 0)) {
        return;
    }
    if (points.size() < 3) {
        return;
    }
    float minY = points.front().y, maxY = points.front().y, minX = points.front().x, maxX = points.front().x;
    for (const TPointF& p : points) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
    }
    // A shape under one pixel high, or with almost no width, leaves no room for a gradient, so it
    // is filled with the bottom colour alone.
    if (maxY - minY < 1 || maxX - minX < 0.01f) {
        FillPolygon(points, bottom);
        return;
    }
    // As in FillGradient, the brush reaches one pixel beyond the shape on both ends.
    Gdiplus::RectF brushRect(minX - origin_.x, minY - 1 - origin_.y, maxX - minX, maxY - minY + 2);
    // The brush covers the bounds of all points, so the colour depends on the height within the
    // whole shape and not on any single edge.
    Gdiplus::LinearGradientBrush brush(brushRect, ToGdiplus(top), ToGdiplus(bottom),
                                       Gdiplus::LinearGradientModeVertical);
    const auto pts = LocalPoints(points);
    graphics_->FillPolygon(&brush, pts.data(), static_cast<INT>(pts.size()));
}

void TGdiCanvas::FillAreaUnderLine(const std::vector<TPointF>& line, float baseline, TColor top,
                                   TColor bottom) {
    // Without direct access to the pixels the general version of the base class does the work.
    if (pixels_.pixels == nullptr) {
        ICanvas::FillAreaUnderLine(line, baseline, top, bottom);
        return;
    }
    // GDI and GDI+ must have finished with the pixels before they are written here.
    FlushShapes();
    GdiFlush();
    const TRect clip =
        clipBounds_.empty() ? TRect{0, 0, pixels_.width, pixels_.height} : Local(clipBounds_.back());
    std::vector<TPointF> local;
    local.reserve(line.size());
    for (const TPointF& p : line) {
        local.push_back(Local(p));
    }
    // The line and the baseline must be shifted by the same origin, otherwise the area would end
    // at the wrong height.
    ui::FillAreaUnderLine(pixels_, clip, local, baseline - origin_.y, top, bottom);
}

void TGdiCanvas::Text(const TRect& devRect, std::string_view utf8, const TFontSpec& font, TTextAlign align,
                      TTextVAlign valign, bool wrap) {
    const TRect rect = Local(devRect);
    if (utf8.empty() || rect.Width() <= 0 || rect.Height() <= 0) {
        return;
    }
    // The text is drawn by GDI, so shapes painted earlier through GDI+ have to be on the surface
    // first.
    FlushShapes();
    const std::wstring text = platform::win32::Widen(utf8);
    TSelectedObject selected(dc_, fonts_.Get(font));
    SetTextColor(dc_, ToColorRef(font.color));
    SetBkMode(dc_, TRANSPARENT);
    // Without this flag an ampersand in the text would be taken as an access-key marker and
    // underline the next letter.
    UINT format = DT_NOPREFIX;
    format |= align == TTextAlign::Center ? DT_CENTER : align == TTextAlign::Right ? DT_RIGHT : DT_LEFT;
    RECT r{rect.left, rect.top, rect.right, rect.bottom};
    if (wrap) {
        // DrawTextW centres only single lines vertically: measure the wrapped block and place it.
        format |= DT_WORDBREAK;
        // Measuring overwrites the rectangle it is given, so it works on a copy and the drawing
        // rectangle keeps its width.
        RECT measure = r;
        DrawTextW(dc_, text.c_str(), static_cast<int>(text.size()), &measure, format | DT_CALCRECT);
        const int h = measure.bottom - measure.top;
        if (valign == TTextVAlign::Center) {
            // In a rectangle 100 high, a block of 40 starts 30 below the top.
            r.top += (rect.Height() - h) / 2;
        } else if (valign == TTextVAlign::Bottom) {
            r.top = rect.bottom - h;
        }
        // A block taller than the rectangle would start above it: 60 in 40 gives -10. The clamp
        // keeps the first lines visible and lets the end be cut off.
        r.top = std::max(r.top, static_cast<LONG>(rect.top));
    } else {
        format |= DT_SINGLELINE;
        format |= valign == TTextVAlign::Center   ? DT_VCENTER
                  : valign == TTextVAlign::Bottom ? DT_BOTTOM
                                                  : DT_TOP;
    }
    // Clip to the rectangle like the other drawing does (DrawTextW alone would spill over).
    const int saved = SaveDC(dc_);
    // Narrows the clip only for this one text. The saved state is restored right after drawing.
    IntersectClipRect(dc_, rect.left, rect.top, rect.right, rect.bottom);
    DrawTextW(dc_, text.c_str(), static_cast<int>(text.size()), &r, format);
    RestoreDC(dc_, saved);
}

void TGdiCanvas::MeasureText(std::string_view utf8, const TFontSpec& font, int& width, int& height) {
    TSelectedObject selected(dc_, fonts_.Get(font));
    // An empty text is measured as a space so that it still reports the height of a line. Its
    // width is then returned as 0.
    const std::wstring text = platform::win32::Widen(utf8.empty() ? std::string_view(" ") : utf8);
    RECT r{0, 0, 0, 0};
    DrawTextW(dc_, text.c_str(), static_cast<int>(text.size()), &r,
              DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
    width = utf8.empty() ? 0 : r.right - r.left;
    height = r.bottom - r.top;
}

// Narrows drawing to the rectangle within the clips already set. Each call needs a matching
// PopClip, and every push adds one entry to all three stacks.
void TGdiCanvas::PushClip(const TRect& devRect) {
    const TRect rect = Local(devRect);
    FlushShapes();
    TRect bounds = devRect;
    // The stored bounds are already intersected with the outer clip, so Hidden needs only the last
    // entry.
    if (!clipBounds_.empty()) {
        const TRect& outer = clipBounds_.back();
        bounds = TRect{std::max(bounds.left, outer.left), std::max(bounds.top, outer.top),
                       std::min(bounds.right, outer.right), std::min(bounds.bottom, outer.bottom)};
    }
    clipBounds_.push_back(bounds);
    // Saved before the clip is narrowed, so restoring brings back the outer clip. GDI+ is treated
    // likewise, as it keeps a clip of its own.
    gdiStates_.push_back(SaveDC(dc_));
    IntersectClipRect(dc_, rect.left, rect.top, rect.right, rect.bottom);
    gdiplusStates_.push_back(graphics_->Save());
    graphics_->SetClip(Gdiplus::Rect(rect.left, rect.top, rect.Width(), rect.Height()),
                       Gdiplus::CombineModeIntersect);
}

// Paints an area once into a bitmap and copies it on later calls. The caller's key must change
// whenever the picture would look different, since an unchanged key and size reuse the old bitmap
// without calling paint.
void TGdiCanvas::CachedLayer(const void* owner, const std::string& key, const TRect& area,
                             const std::function<void(ICanvas&)>& paint) {
    if (layers_ == nullptr || area.Width() <= 0 || area.Height() <= 0) {
        paint(*this);
        return;
    }
    TLayerCache::TLayer* layer = layers_->Find(owner);
    if (layer == nullptr || layer->key != key || layer->bitmap.Width() != area.Width() ||
        layer->bitmap.Height() != area.Height()) {
        TOffscreenBitmap bitmap(dc_, area.Width(), area.Height());
        // If the bitmap cannot be created, painting goes directly to this canvas and nothing is
        // cached.
        if (!bitmap.Valid()) {
            paint(*this);
            return;
        }
        {
            // Its origin is the area's corner, so the paint function can keep using device
            // coordinates. It gets no layer cache, so nested layers are painted directly into this
            // picture. The inner block ends this canvas before its bitmap is moved into the cache.
            TGdiCanvas picture(bitmap.DC(), fonts_, nullptr,
                               TPointF{static_cast<float>(area.left), static_cast<float>(area.top)},
                               bitmap.Pixels());
            picture.PushClip(area);
            paint(picture);
            picture.PopClip();
        }
        GdiFlush();
        layer = &layers_->Put(owner, key, std::move(bitmap));
    }
    FlushShapes();
    const TRect target = Local(area);
    // A plain copy without blending: it replaces whatever was there, so the paint function has to
    // cover the whole area, background included.
    BitBlt(dc_, target.left, target.top, area.Width(), area.Height(), layer->bitmap.DC(), 0, 0, SRCCOPY);
}

void TGdiCanvas::PopClip() {
    // A pop without a matching push does nothing.
    if (gdiStates_.empty()) {
        return;
    }
    // Shapes still pending were drawn under the clip that is about to be removed, so they are
    // finished first. Then all three stacks drop their last entry together.
    FlushShapes();
    graphics_->Restore(gdiplusStates_.back());
    gdiplusStates_.pop_back();
    RestoreDC(dc_, gdiStates_.back());
    gdiStates_.pop_back();
    clipBounds_.pop_back();
}

}  // namespace ui::win32

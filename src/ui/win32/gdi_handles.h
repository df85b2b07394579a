#pragma once
// Move-only owners for the GDI and GDI+ resources the host uses. Each type frees exactly one kind
// of handle; copies are deleted so a handle is released once.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstdint>
#include <utility>

#include "ui/area_raster.h"

namespace ui::win32 {

// Any HGDIOBJ-derived handle (HFONT, HBITMAP, HBRUSH, HPEN, HRGN) freed with DeleteObject.
template <typename H>
class TGdiObject {
  public:
    TGdiObject() = default;
    explicit TGdiObject(H handle) : handle_(handle) {}
    ~TGdiObject() { Reset(); }
    TGdiObject(TGdiObject&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    TGdiObject& operator=(TGdiObject&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    TGdiObject(const TGdiObject&) = delete;
    TGdiObject& operator=(const TGdiObject&) = delete;

    H Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    H Release() { return std::exchange(handle_, nullptr); }
    void Reset(H handle = nullptr) {
        if (handle_) {
            DeleteObject(handle_);
        }
        handle_ = handle;
    }

  private:
    H handle_ = nullptr;
};

using TFontHandle = TGdiObject<HFONT>;
using TBitmapHandle = TGdiObject<HBITMAP>;
using TBrushHandle = TGdiObject<HBRUSH>;
using TRegionHandle = TGdiObject<HRGN>;

// An object selected into a DC; the previous object is put back on destruction.
class TSelectedObject {
  public:
    TSelectedObject() = default;
    TSelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~TSelectedObject() { Reset(); }
    TSelectedObject(TSelectedObject&& other) noexcept
        : dc_(std::exchange(other.dc_, nullptr)), previous_(std::exchange(other.previous_, nullptr)) {}
    TSelectedObject& operator=(TSelectedObject&& other) noexcept {
        if (this != &other) {
            Reset();
            dc_ = std::exchange(other.dc_, nullptr);
            previous_ = std::exchange(other.previous_, nullptr);
        }
        return *this;
    }
    TSelectedObject(const TSelectedObject&) = delete;
    TSelectedObject& operator=(const TSelectedObject&) = delete;

    void Reset() {
        if (dc_ && previous_) {
            SelectObject(dc_, previous_);
        }
        dc_ = nullptr;
        previous_ = nullptr;
    }

  private:
    HDC dc_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

// A memory DC from CreateCompatibleDC, freed with DeleteDC.
class TMemoryDC {
  public:
    TMemoryDC() = default;
    explicit TMemoryDC(HDC compatibleWith) : dc_(CreateCompatibleDC(compatibleWith)) {}
    ~TMemoryDC() {
        if (dc_) {
            DeleteDC(dc_);
        }
    }
    TMemoryDC(TMemoryDC&& other) noexcept : dc_(std::exchange(other.dc_, nullptr)) {}
    TMemoryDC& operator=(TMemoryDC&& other) noexcept {
        if (this != &other) {
            if (dc_) {
                DeleteDC(dc_);
            }
            dc_ = std::exchange(other.dc_, nullptr);
        }
        return *this;
    }
    TMemoryDC(const TMemoryDC&) = delete;
    TMemoryDC& operator=(const TMemoryDC&) = delete;
    HDC Get() const { return dc_; }

  private:
    HDC dc_ = nullptr;
};

// A window DC from GetDC, given back with ReleaseDC.
class TWindowDC {
  public:
    explicit TWindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~TWindowDC() {
        if (dc_) {
            ReleaseDC(window_, dc_);
        }
    }
    TWindowDC(const TWindowDC&) = delete;
    TWindowDC& operator=(const TWindowDC&) = delete;
    HDC Get() const { return dc_; }

  private:
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
};

// BeginPaint / EndPaint.
class TPaintDC {
  public:
    explicit TPaintDC(HWND window) : window_(window) { dc_ = BeginPaint(window, &ps_); }
    ~TPaintDC() { EndPaint(window_, &ps_); }
    TPaintDC(const TPaintDC&) = delete;
    TPaintDC& operator=(const TPaintDC&) = delete;
    HDC Get() const { return dc_; }
    const RECT& Dirty() const { return ps_.rcPaint; }

  private:
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
    PAINTSTRUCT ps_{};
};

// GDI+ started for the lifetime of the object (one per process is enough; nesting is allowed).
class TGdiplusSession {
  public:
    TGdiplusSession() {
        Gdiplus::GdiplusStartupInput input;
        ok_ = Gdiplus::GdiplusStartup(&token_, &input, nullptr) == Gdiplus::Ok;
    }
    ~TGdiplusSession() {
        if (ok_) {
            Gdiplus::GdiplusShutdown(token_);
        }
    }
    TGdiplusSession(const TGdiplusSession&) = delete;
    TGdiplusSession& operator=(const TGdiplusSession&) = delete;
    bool Ok() const { return ok_; }

  private:
    ULONG_PTR token_ = 0;
    bool ok_ = false;
};

// A 32-bit top-down DIB section selected into its own memory DC: the off-screen buffer the window
// is painted into, and the surface screenshots are taken from.
class TOffscreenBitmap {
  public:
    TOffscreenBitmap() = default;
    TOffscreenBitmap(HDC compatibleWith, int width, int height);
    TOffscreenBitmap(TOffscreenBitmap&& other) noexcept { *this = std::move(other); }
    TOffscreenBitmap& operator=(TOffscreenBitmap&& other) noexcept {
        if (this != &other) {
            selected_.Reset();
            selected_ = std::move(other.selected_);
            bitmap_ = std::move(other.bitmap_);
            dc_ = std::move(other.dc_);
            width_ = other.width_;
            height_ = other.height_;
            bits_ = other.bits_;
            other.bits_ = nullptr;
        }
        return *this;
    }
    ~TOffscreenBitmap() { selected_.Reset(); }

    HDC DC() const { return dc_.Get(); }
    HBITMAP Bitmap() const { return bitmap_.Get(); }
    // The picture's pixels, rows top-down; GdiFlush before reading what GDI drew.
    TPixelRows Pixels() const {
        return bits_ == nullptr ? TPixelRows{}
                                : TPixelRows{static_cast<std::uint32_t*>(bits_), width_, height_, width_};
    }
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Valid() const { return dc_.Get() && bitmap_; }

  private:
    TMemoryDC dc_;
    TBitmapHandle bitmap_;
    TSelectedObject selected_;
    int width_ = 0, height_ = 0;
    void* bits_ = nullptr;
};

inline TOffscreenBitmap::TOffscreenBitmap(HDC compatibleWith, int width, int height)
    : dc_(compatibleWith), width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    bitmap_.Reset(CreateDIBSection(compatibleWith, &info, DIB_RGB_COLORS, &bits_, nullptr, 0));
    if (dc_.Get() && bitmap_) {
        selected_ = TSelectedObject(dc_.Get(), bitmap_.Get());
    } else {
        bits_ = nullptr;
    }
}

}  // namespace ui::win32

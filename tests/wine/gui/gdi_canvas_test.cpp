// The GDI/GDI+ drawing surface, checked on the pixels of an off-screen bitmap.
#include "ui/win32/gdi_canvas.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using ui::TColor;
using ui::TRect;
using ui::win32::TFontCache;
using ui::win32::TGdiCanvas;
using ui::win32::TGdiplusSession;
using ui::win32::TOffscreenBitmap;

// Draws with TGdiCanvas into a 200 x 100 off-screen bitmap and judges the result by the colours of
// its pixels. Each test keeps its canvas in an inner block, so the canvas is destroyed before the
// checks read anything. Pixel reads through the bitmap's DC and CountPixels adds up its answers.
// Most canvases get only the DC; two tests also pass the bitmap's pixels, which selects drawing
// straight into memory.
class GdiCanvas : public ::testing::Test {
  protected:
    GdiCanvas() : screen_(GetDC(nullptr)), bitmap_(screen_, 200, 100) {}
    ~GdiCanvas() override { ReleaseDC(nullptr, screen_); }

    // Returns 0xRRGGBB, the notation of the expected values. A point outside the bitmap makes
    // GetPixel return CLR_INVALID, which would come out here as white.
    std::uint32_t Pixel(int x, int y) {
        // GDI may still hold drawing calls in a batch, so they are finished before the pixel is
        // read.
        GdiFlush();
        const COLORREF c = GetPixel(bitmap_.DC(), x, y);
        // COLORREF keeps red in the lowest byte: 0x0ADC73 is held as 0x0073DC0A and is turned
        // round here.
        return (std::uint32_t{GetRValue(c)} << 16) | (std::uint32_t{GetGValue(c)} << 8) | GetBValue(c);
    }
    // Right and bottom are exclusive, so {50, 0, 150, 100} covers 100 * 100 pixels. Only exact
    // matches count; a blended edge pixel does not.
    int CountPixels(const TRect& r, std::uint32_t rgb) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                n += Pixel(x, y) == rgb;
            }
        }
        return n;
    }

    // Members are built in this order and destroyed in reverse: the GDI+ session outlives the
    // bitmap and the fonts, and screen_ is set before bitmap_ is made from it.
    TGdiplusSession gdiplus_;
    HDC screen_;
    TOffscreenBitmap bitmap_;
    TFontCache fonts_;
};

TEST_F(GdiCanvas, OpaqueFillsHitExactlyTheirRectangle) {
    {
        TGdiCanvas canvas(bitmap_.DC(), fonts_);
        canvas.FillRect({0, 0, 200, 100}, TColor::Rgb(0x262B37));
        canvas.FillRect({10, 10, 20, 20}, TColor::Rgb(0x0ADC73));
    }
    // The rectangle is half-open: 10 and 19 are its first and last pixels, 20 and 9 lie just
    // outside.
    EXPECT_EQ(Pixel(10, 10), 0x0ADC73u);
    EXPECT_EQ(Pixel(19, 19), 0x0ADC73u);
    EXPECT_EQ(Pixel(20, 20), 0x262B37u);
    EXPECT_EQ(Pixel(9, 10), 0x262B37u);
}

TEST_F(GdiCanvas, ClipLimitsShapesAndTextUntilPopped) {
    {
        TGdiCanvas canvas(bitmap_.DC(), fonts_);
        canvas.FillRect({0, 0, 200, 100}, TColor::Rgb(0x000000));
        canvas.PushClip({0, 0, 50, 100});
        // Centre (100, 75), half-axes 100 and 25: at x = 25 the point is well inside, and without
        // the clip the ellipse would also colour columns 50 to 149.
        canvas.FillEllipse({0, 50, 200, 100}, TColor::Rgb(0xFF0000));
        canvas.Text({0, 0, 200, 48}, "MMMMMMMMMMMMMMMMMMMMMMMM",
                    ui::TFontSpec{"Segoe UI", 40, true, TColor::Rgb(0xFFFFFF)}, ui::TTextAlign::Left,
                    ui::TTextVAlign::Center, false);
        canvas.PopClip();
        // Lies right of the old clip and also right of the columns counted below, so it proves the
        // pop without disturbing that count.
        canvas.FillRect({150, 0, 200, 10}, TColor::Rgb(0x00FF00));
    }
    EXPECT_EQ(Pixel(25, 75), 0xFF0000u) << "inside the clip the ellipse is drawn";
    EXPECT_GT(CountPixels({0, 0, 50, 48}, 0xFFFFFFu), 20) << "inside the clip the text is drawn";
    EXPECT_EQ(CountPixels({50, 0, 150, 100}, 0x000000u), 100 * 100) << "nothing leaks past the clip";
    EXPECT_EQ(Pixel(160, 5), 0x00FF00u) << "after PopClip the whole surface is drawable again";
}

TEST_F(GdiCanvas, TextIsDrawnInItsColourAndMeasured) {
    int w = 0, h = 0;
    {
        TGdiCanvas canvas(bitmap_.DC(), fonts_);
        canvas.FillRect({0, 0, 200, 100}, TColor::Rgb(0x262B37));
        const ui::TFontSpec font{"Segoe UI", 20, false, TColor::Rgb(0xFFFFFF)};
        canvas.MeasureText("Quillon", font, w, h);
        canvas.Text({0, 0, 200, 100}, "Quillon", font, ui::TTextAlign::Center, ui::TTextVAlign::Center,
                    false);
        // Starting at -1 shows that the call really wrote the 0.
        int emptyW = -1, emptyH = -1;
        canvas.MeasureText("", font, emptyW, emptyH);
        EXPECT_EQ(emptyW, 0);
        EXPECT_GT(emptyH, 0) << "an empty text still has the line height";
    }
    EXPECT_GT(w, 40);
    EXPECT_GE(h, 20);
    EXPECT_GT(CountPixels({0, 0, 200, 100}, 0xFFFFFFu), 20) << "the glyphs' cores are pure white";
    EXPECT_EQ(CountPixels({0, 0, 200, 30}, 0xFFFFFFu), 0) << "vertically centred: nothing at the top";
}

TEST_F(GdiCanvas, GradientRunsFromTopColourToBottomColour) {
    {
        TGdiCanvas canvas(bitmap_.DC(), fonts_);
        canvas.FillGradient({0, 0, 200, 100}, TColor::Rgb(0x000000), TColor::Rgb(0xFF0000));
    }
    const auto red = [&](int y) { return (Pixel(100, y) >> 16) & 0xFF; };
    // The red level rises by about 2.55 a row, so a margin of 10 allows for roughly four rows at
    // either end.
    EXPECT_LT(red(0), 10u);
    EXPECT_GT(red(99), 245u);
    EXPECT_LT(red(25), red(75));
    EXPECT_EQ(Pixel(100, 50) & 0xFFFF, 0u) << "only the red channel changes";
}

// On the back buffer the gradient is written into the pixels; it must look like the system's own
// gradient fill, which draws it on a surface without pixels at hand, also inside a clip.
TEST_F(GdiCanvas, GradientOnTheBackBufferMatchesTheSystemsGradientFill) {
    TOffscreenBitmap other(screen_, 200, 100);
    const auto draw = [&](TGdiCanvas& canvas) {
        canvas.FillRect({0, 0, 200, 100}, TColor::Rgb(0x000000));
        // The gradient's rectangle stays the whole surface, so its colours run over all 100 rows;
        // a fill that started afresh at the clip's top edge would differ.
        canvas.PushClip({20, 10, 180, 90});
        canvas.FillGradient({0, 0, 200, 100}, TColor::Rgb(0x2A303D), TColor::Rgb(0xE0F020));
        canvas.PopClip();
    };
    {
        TGdiCanvas system(other.DC(), fonts_);
        draw(system);
        TGdiCanvas pixels(bitmap_.DC(), fonts_, nullptr, {}, bitmap_.Pixels());
        draw(pixels);
    }
    // The loop reads the other bitmap with GetPixel directly, before Pixel has flushed anything.
    GdiFlush();
    int differing = 0;
    for (int y = 0; y < 100; y += 3) {
        for (int x = 0; x < 200; x += 7) {
            const COLORREF expected = GetPixel(other.DC(), x, y);
            const std::uint32_t got = Pixel(x, y);
            // Signed arithmetic, because either surface may be the darker one.
            const int dr = static_cast<int>((got >> 16) & 0xFF) - GetRValue(expected);
            const int dg = static_cast<int>((got >> 8) & 0xFF) - GetGValue(expected);
            const int db = static_cast<int>(got & 0xFF) - GetBValue(expected);
            // One level per channel is allowed for rounding; a sampled point counts once, however
            // many channels differ.
            differing += std::abs(dr) > 1 || std::abs(dg) > 1 || std::abs(db) > 1;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(Pixel(10, 50), 0u) << "outside the clip";
    // Two surfaces left black would also agree, so this proves that a gradient was drawn.
    EXPECT_NE(Pixel(100, 50), 0u);
}

TEST_F(GdiCanvas, TranslucentFillBlendsWithWhatIsBelow) {
    {
        TGdiCanvas canvas(bitmap_.DC(), fonts_);
        canvas.FillRect({0, 0, 200, 100}, TColor::Rgb(0x000000));
        canvas.FillRect({0, 0, 200, 100}, TColor::Rgb(0xFFFFFF).WithAlpha(128));
    }
    // White at alpha 128 over black gives 255 * 128 / 255 = 128; the margin covers rounding.
    const std::uint32_t grey = Pixel(100, 50);
    EXPECT_NEAR(static_cast<int>(grey & 0xFF), 128, 3);
}

// The chart area on the back buffer (a 32-bit DIB section) is drawn straight into its pixels: the
// area under the line, anti-aliased along it, within the clip, shifted by the canvas's origin.
TEST_F(GdiCanvas, AreaUnderLineOnTheBackBufferCoversTheAreaWithSoftEdges) {
    {
        TGdiCanvas canvas(bitmap_.DC(), fonts_, nullptr, ui::TPointF{10, 0}, bitmap_.Pixels());
        canvas.FillRect({10, 0, 210, 100}, TColor::Rgb(0x000000));
        // The clip is shifted too: 10 to 150 becomes bitmap columns 0 to 139, so the last check
        // starts at column 140.
        canvas.PushClip({10, 0, 150, 100});
        // From 90 px high at the left to 10 px at x = 100, then flat; the clip cuts it at x = 150.
        canvas.FillAreaUnderLine({{10, 10}, {110, 90}, {210, 90}}, 100, TColor::Rgb(0xFFFFFF),
                                 TColor::Rgb(0xFFFFFF));
        canvas.PopClip();
    }
    // With white over black, a pixel's level divided by 255 is its covered share, and the sum of
    // the shares is the area in pixels.
    double covered = 0;
    int soft = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            const int level = static_cast<int>(Pixel(x, y) & 0xFF);
            covered += level / 255.0;
            soft += level > 0 && level < 255;
        }
    }
    // 100 columns of 50 px on average, then 40 columns of 10 px.
    EXPECT_NEAR(covered, 100 * 50 + 40 * 10, 3);
    EXPECT_GT(soft, 50) << "the slope's edge pixels are partly covered";
    // In the flat part the area begins at y = 90, so row 95 is inside it and row 85 above it.
    EXPECT_EQ(Pixel(130, 95), 0xFFFFFFu);
    EXPECT_EQ(Pixel(130, 85), 0x000000u);
    EXPECT_EQ(CountPixels({140, 0, 200, 100}, 0x000000u), 60 * 100) << "nothing past the clip";
}

}  // namespace

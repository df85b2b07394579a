/*
 * Checks the area fill by drawing into small pictures in memory and reading the pixels back. White
 * on black makes the red channel a measure of how much of a pixel is covered, from 0 to 255, so
 * single edge pixels and the summed area can both be compared with plain geometry. Further tests
 * cover the gradient, blending over an existing picture, the clip, and input that must leave the
 * picture as it was.
 */
#include "ui/area_raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using ui::FillAreaUnderLine;
using ui::TColor;
using ui::TPixelRows;
using ui::TPointF;
using ui::TRect;

constexpr TColor kWhite{255, 255, 255, 255};
constexpr TColor kRed{255, 0, 0, 255};
constexpr TColor kBlue{0, 0, 255, 255};

// A black picture with an unused extra column per row, so a wrong stride shows.
struct TPicture {
    int width, height;
    std::vector<std::uint32_t> pixels;
    // For 8 by 16 this holds 9 × 16 = 144 pixels, while Rows reports a width of 8 and a stride of
    // 9. Pixel (3, 10) is then at 10 × 9 + 3 = 93.
    TPicture(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>((w + 1) * h), 0u) {}
    TPixelRows Rows() { return TPixelRows{pixels.data(), width, height, width + 1}; }
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * (width + 1) + x)]; }
    // A pixel is read as 0xRRGGBB, so opaque white is 0xFFFFFF with nothing in the top byte.
    int Red(int x, int y) const { return static_cast<int>((At(x, y) >> 16) & 0xFF); }
    int Blue(int x, int y) const { return static_cast<int>(At(x, y) & 0xFF); }
    // The covered area in pixels, read from the red channel of white drawn on black.
    double Covered() const {
        double sum = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                sum += Red(x, y) / 255.0;
            }
        }
        return sum;
    }
    bool Untouched() const {
        for (std::uint32_t p : pixels) {
            if (p != 0) {
                return false;
            }
        }
        return true;
    }
};

TEST(AreaRaster, FlatLineOnAPixelEdgeFillsWholeRowsBelowIt) {
    TPicture picture(8, 16);
    FillAreaUnderLine(picture.Rows(), {0, 0, 8, 16}, {{0, 10}, {8, 10}}, 16, kWhite, kWhite);
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(picture.Red(x, 9), 0) << x;
        for (int y = 10; y < 16; ++y) {
            EXPECT_EQ(picture.At(x, y), 0xFFFFFFu) << x << "," << y;
        }
    }
    EXPECT_EQ(picture.pixels[8], 0u);  // the extra column of the first row
}

TEST(AreaRaster, EdgePixelsTakeTheShareTheAreaCovers) {
    TPicture picture(8, 16);
    FillAreaUnderLine(picture.Rows(), {0, 0, 8, 16}, {{0, 10.25f}, {8, 10.25f}}, 16, kWhite, kWhite);
    // The row spans 10 to 11 and the line runs at 10.25, so the expected value is 0.75 × 255 =
    // 191.25.
    EXPECT_NEAR(picture.Red(3, 10), 191, 1);  // three quarters covered
    EXPECT_EQ(picture.Red(3, 11), 255);
    EXPECT_EQ(picture.Red(3, 9), 0);
}

// The area drawn is the area under the line, whatever its slope: a steep or shallow line is
// neither fattened nor thinned by the anti-aliasing.
TEST(AreaRaster, CoveredAreaMatchesTheGeometry) {
    struct Case {
        std::vector<TPointF> line;
        // In pixels, between the line and the baseline at 16: the slope from 4 to 12 leaves
        // heights of 12 down to 4, on average 8, over a width of 8.
        double area;
    };
    const std::vector<Case> cases{
        {{{0, 4}, {8, 12}}, 64},                    // gentle slope: 8 wide, 8 high on average
        {{{0, 15}, {1, 1}, {2, 15}, {8, 15}}, 22},  // two-pixel spike 8 + 8, then 6 × 1
        {{{0.5f, 8}, {7.5f, 8}}, 56},               // ends inside pixels: 7 × 8
        {{{0, 0}, {4, 16}, {8, 0}}, 64},            // deep valley: half the picture
    };
    for (const Case& c : cases) {
        TPicture picture(8, 16);
        FillAreaUnderLine(picture.Rows(), {0, 0, 8, 16}, c.line, 16, kWhite, kWhite);
        EXPECT_NEAR(picture.Covered(), c.area, 0.6) << c.line.size() << " points";
    }
}

TEST(AreaRaster, GradientRunsFromTheHighestPointToTheBaseline) {
    TPicture picture(4, 32);
    FillAreaUnderLine(picture.Rows(), {0, 0, 4, 32}, {{0, 0}, {4, 0}}, 32, kRed, kBlue);
    EXPECT_GT(picture.Red(1, 0), 240);
    EXPECT_LT(picture.Blue(1, 0), 15);
    EXPECT_GT(picture.Blue(1, 31), 240);
    // Rows 15 and 16 lie on either side of the middle. The centre of row 16 is 16.5 from the top
    // and that of row 15 is 16.5 from the baseline, so red in one matches blue in the other.
    EXPECT_NEAR(picture.Red(1, 16), picture.Blue(1, 15), 16);  // the middle is half of each
    for (int y = 1; y < 32; ++y) {
        EXPECT_LE(picture.Red(1, y), picture.Red(1, y - 1)) << y;
    }
}

TEST(AreaRaster, TransparentColourIsBlendedOverThePicture) {
    TPicture picture(4, 4);
    for (std::uint32_t& p : picture.pixels) {
        p = 0x000000FFu;  // blue
    }
    FillAreaUnderLine(picture.Rows(), {0, 0, 4, 4}, {{0, 0}, {4, 0}}, 4, kRed.WithAlpha(128),
                      kRed.WithAlpha(128));
    // Alpha 128 of 255 takes 128 of the red and leaves 255 − 128 = 127 of the blue.
    EXPECT_NEAR(picture.Red(2, 2), 128, 1);
    EXPECT_NEAR(picture.Blue(2, 2), 127, 1);
}

TEST(AreaRaster, DrawsNothingOutsideTheClipAndThePicture) {
    TPicture picture(8, 8);
    // The area reaches past the picture on every side, so the clip alone decides. Its right and
    // bottom edges are exclusive, which leaves 3 × 3 pixels.
    FillAreaUnderLine(picture.Rows(), {2, 3, 5, 6}, {{-20, -5}, {30, -5}}, 40, kWhite, kWhite);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x < 5 && y >= 3 && y < 6;
            EXPECT_EQ(picture.Red(x, y), inside ? 255 : 0) << x << "," << y;
        }
        EXPECT_EQ(picture.pixels[static_cast<std::size_t>(y * 9 + 8)], 0u);
    }
}

TEST(AreaRaster, UnusableInputDrawsNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A usable line has at least two points, x rising strictly from one to the next, and finite
    // coordinates; each entry breaks one of these rules.
    const std::vector<std::vector<TPointF>> lines{
        {},
        {{2, 2}},
        {{4, 2}, {2, 2}},          // x going back
        {{2, 2}, {2, 3}, {6, 2}},  // x standing still
        {{0, nan}, {8, 2}},
        {{0, 2}, {std::numeric_limits<float>::infinity(), 2}},
    };
    for (const auto& line : lines) {
        TPicture picture(8, 8);
        FillAreaUnderLine(picture.Rows(), {0, 0, 8, 8}, line, 8, kWhite, kWhite);
        EXPECT_TRUE(picture.Untouched()) << line.size() << " points";
    }
    TPicture picture(8, 8);
    FillAreaUnderLine(picture.Rows(), {0, 0, 8, 8}, {{0, 2}, {8, 2}}, nan, kWhite, kWhite);
    FillAreaUnderLine(TPixelRows{nullptr, 8, 8, 8}, {0, 0, 8, 8}, {{0, 2}, {8, 2}}, 8, kWhite, kWhite);
    // A stride of 4 is shorter than the width of 8, so the rows would overlap. Like missing pixels
    // or a baseline that is not a number, this must be refused.
    FillAreaUnderLine(TPixelRows{picture.pixels.data(), 8, 8, 4}, {0, 0, 8, 8}, {{0, 2}, {8, 2}}, 8, kWhite,
                      kWhite);
    EXPECT_TRUE(picture.Untouched());
}

}  // namespace

#include "ui/gradient_raster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using ui::FillVerticalGradient;
using ui::TColor;
using ui::TPixelRows;
using ui::TRect;

// Pixels with an unused extra column per row, so a wrong stride shows.
struct TPicture {
    int width, height;
    std::vector<std::uint32_t> pixels;
    TPicture(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>((w + 1) * h), 0x123456u) {}
    TPixelRows Rows() { return TPixelRows{pixels.data(), width, height, width + 1}; }
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * (width + 1) + x)]; }
};

TEST(GradientRaster, RowsRunFromTheTopColourTowardsTheBottomColour) {
    TPicture picture(4, 10);
    FillVerticalGradient(picture.Rows(), {0, 0, 4, 10}, {0, 0, 4, 10}, TColor::Rgb(0x000000),
                         TColor::Rgb(0xFF640A));
    // Row y holds top + (bottom - top) * y / 10, rounded: the last row is one step short of the
    // bottom colour, as with the system's gradient fill.
    const std::uint32_t expected[10] = {0x000000, 0x1A0A01, 0x331402, 0x4D1E03, 0x662804,
                                        0x803205, 0x993C06, 0xB34607, 0xCC5008, 0xE65A09};
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(picture.At(x, y), expected[y]) << x << "," << y;
        }
        EXPECT_EQ(picture.pixels[static_cast<std::size_t>(y * 5 + 4)], 0x123456u) << "stride column " << y;
    }
}

TEST(GradientRaster, FallingChannelsAndAPartOfTheRectangle) {
    TPicture picture(6, 6);
    // The rectangle reaches above and left of the picture; the clip keeps only part of it.
    FillVerticalGradient(picture.Rows(), {1, 2, 4, 5}, {-2, -4, 5, 6}, TColor::Rgb(0xFFFFFF),
                         TColor::Rgb(0x000000));
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            const bool inside = x >= 1 && x < 4 && y >= 2 && y < 5;
            if (!inside) {
                EXPECT_EQ(picture.At(x, y), 0x123456u) << x << "," << y;
                continue;
            }
            // 255 - 255 * (y + 4) / 10, rounded.
            const std::uint32_t v = static_cast<std::uint32_t>(255 - (255 * (y + 4) * 2 / 10 + 1) / 2);
            EXPECT_EQ(picture.At(x, y), v << 16 | v << 8 | v) << x << "," << y;
        }
    }
}

TEST(GradientRaster, NothingWithoutPixelsOrArea) {
    TPicture picture(4, 4);
    const std::vector<std::uint32_t> before = picture.pixels;
    FillVerticalGradient(TPixelRows{nullptr, 4, 4, 5}, {0, 0, 4, 4}, {0, 0, 4, 4}, TColor::Rgb(0),
                         TColor::Rgb(0));
    FillVerticalGradient(TPixelRows{picture.pixels.data(), 4, 4, 3}, {0, 0, 4, 4}, {0, 0, 4, 4},
                         TColor::Rgb(0), TColor::Rgb(0));
    FillVerticalGradient(picture.Rows(), {0, 0, 4, 4}, {0, 2, 4, 2}, TColor::Rgb(0), TColor::Rgb(0));
    FillVerticalGradient(picture.Rows(), {0, 0, 4, 4}, {0, 3, 4, 1}, TColor::Rgb(0), TColor::Rgb(0));
    FillVerticalGradient(picture.Rows(), {2, 2, 2, 4}, {0, 0, 4, 4}, TColor::Rgb(0), TColor::Rgb(0));
    EXPECT_EQ(picture.pixels, before);
}

}  // namespace

/*
 * Turns raw drive readings into the numbers, ratings and texts shown to the user. The functions
 * are independent and keep no state between calls. Gauge height and lifetime rating come from
 * constant tables searched from the front, so their entries must stay in ascending order.
 */
#include "app/drive_figures.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "core/numbers.h"

namespace app {
namespace {

struct TGaugePoint {
    double celsius;
    double pixels;
};
// Neighbouring points form the segments, and the first and last points are also the limits for
// temperatures outside the scale.
constexpr std::array<TGaugePoint, 8> kGauge{
    {{25, 10}, {30, 19}, {40, 38}, {50, 57}, {60, 76}, {70, 95}, {80, 114}, {83, 120}}};

}  // namespace

int TemperatureToGaugeHeight(double t) {
    if (t <= kGauge.front().celsius) {
        return static_cast<int>(kGauge.front().pixels);
    }
    if (t >= kGauge.back().celsius) {
        return static_cast<int>(kGauge.back().pixels);
    }
    for (std::size_t i = 0; i + 1 < kGauge.size(); ++i) {
        const TGaugePoint& a = kGauge[i];
        const TGaugePoint& b = kGauge[i + 1];
        if (t >= a.celsius && t <= b.celsius) {
            // For 45 degrees, halfway between 38 and 57 pixels, y is 47.5 and rounds to 48; for 35
            // degrees 28.5 rounds to 28.
            const double y = a.pixels + (t - a.celsius) / (b.celsius - a.celsius) * (b.pixels - a.pixels);
            return static_cast<int>(core::RoundHalfEven(y));
        }
    }
    return static_cast<int>(kGauge.front().pixels);  // not a number
}

std::int64_t CelsiusToFahrenheit(int t) {
    // Widened before multiplying, so a large int cannot overflow.
    const std::int64_t nine = std::int64_t{t} * 9;
    return core::RoundHalfEven(static_cast<double>(nine) / 5.0) + 32;
}

TMessage LifetimeRating(int used) {
    struct Band {
        int upTo;
        TMessage rating;
    };
    static constexpr std::array<Band, 8> kBands{{{10, TMessage::LifetimeExcellent},
                                                 {20, TMessage::LifetimeVeryGood},
                                                 {30, TMessage::LifetimeGood},
                                                 {40, TMessage::LifetimeSatisfactory},
                                                 {50, TMessage::LifetimeFair},
                                                 {60, TMessage::LifetimeMediocre},
                                                 {75, TMessage::LifetimePoor},
                                                 {90, TMessage::LifetimeVeryPoor}}};
    // The first band whose limit is not exceeded wins: 10 is still excellent, 11 is very good, and
    // 91 passes all bands and is critical.
    for (const Band& band : kBands) {
        if (used <= band.upTo) {
            return band.rating;
        }
    }
    return TMessage::LifetimeCritical;
}

int RemainingLife(int used) {
    return used >= 100 ? 0 : 100 - used;
}

std::string GigabytesText(double gb) {
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof(buffer), "%.0f GB", gb);
    // snprintf returns the length the full text needs, so a result of 64 or more means it was cut;
    // an empty string is returned then.
    return n > 0 && n < static_cast<int>(sizeof(buffer)) ? std::string(buffer, static_cast<std::size_t>(n))
                                                         : std::string();
}

bool TrimEnabledInOutput(std::string_view output) {
    // The setting is phrased negatively: 0 means that delete notifications are not disabled.
    return output.find("DisableDeleteNotify") != std::string_view::npos &&
           output.find("= 0") != std::string_view::npos;
}

}  // namespace app

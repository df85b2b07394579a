#include "app/drive_figures.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "core/numbers.h"
#include "inventory/storage/smart_attributes.h"

namespace app {
namespace {

constexpr std::uint32_t kBusTypeNvme = 17;
constexpr std::uint64_t kNvmeDataUnit = 512000;
constexpr std::uint8_t kHostWrites = 241;
constexpr std::uint8_t kHostReads = 242;

struct TGaugePoint {
    double celsius;
    double pixels;
};
constexpr std::array<TGaugePoint, 8> kGauge{
    {{25, 10}, {30, 19}, {40, 38}, {50, 57}, {60, 76}, {70, 95}, {80, 114}, {83, 120}}};

}  // namespace

bool IsListedDrive(const inventory::TDeviceInfo& r) {
    return r.DeviceType == kDeviceTypeDisk && r.MediaType == kFixedMedia;
}

std::uint64_t DataCounterUnit(const inventory::TDeviceInfo& r, bool written) {
    if (r.BusType == kBusTypeNvme || !r.NvmeHealthLog.empty()) {
        return kNvmeDataUnit;
    }
    return inventory::storage::HostCounterUnit(r.Model, written ? kHostWrites : kHostReads);
}

TDriveHealthFigures DriveHealthFromRecord(const inventory::TDeviceInfo& r) {
    TDriveHealthFigures f;
    f.Temperature = r.Temperature == 0 ? -1 : r.Temperature;
    f.Hours = r.PowerOnHours;
    f.Used = r.UsedPercentage;
    // In double: a counter times its unit can pass 2^64 bytes.
    f.ReadGB = static_cast<double>(r.TotalLBARead) * static_cast<double>(DataCounterUnit(r, false)) / 1e9;
    f.WrittenGB =
        static_cast<double>(r.TotalLBAWritten) * static_cast<double>(DataCounterUnit(r, true)) / 1e9;
    return f;
}

bool NeedsHealthLibrary(const TDriveHealthFigures& f) {
    return f.Temperature == -1 || f.Hours == 0 || f.Used == -1 || f.ReadGB <= 0 || f.WrittenGB <= 0;
}

void FillMissingFromLibrary(TDriveHealthFigures& f, const sensors::DiskHealth& library) {
    if (f.Temperature == -1 && library.Temperature >= 0) {
        f.Temperature = library.Temperature;
    }
    if (f.Used == -1 && library.RemainingLife >= 0) {
        f.Used = 100 - library.RemainingLife;
    }
    if (f.Hours < 1 && (library.PowerOnHours > 0 || library.PowerOnHours2 > 0)) {
        f.Hours = library.PowerOnHours >= 1 ? library.PowerOnHours : library.PowerOnHours2;
    }
    if (f.ReadGB <= 0 && library.ReadGB > 0) {
        f.ReadGB = library.ReadGB;
    }
    if (f.WrittenGB <= 0 && library.WrittenGB > 0) {
        f.WrittenGB = library.WrittenGB;
    }
}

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
            const double y = a.pixels + (t - a.celsius) / (b.celsius - a.celsius) * (b.pixels - a.pixels);
            return static_cast<int>(core::RoundHalfEven(y));
        }
    }
    return static_cast<int>(kGauge.front().pixels);  // not a number
}

std::int64_t CelsiusToFahrenheit(int t) {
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
    return n > 0 && n < static_cast<int>(sizeof(buffer)) ? std::string(buffer, static_cast<std::size_t>(n))
                                                         : std::string();
}

bool TrimEnabledInOutput(std::string_view output) {
    return output.find("DisableDeleteNotify") != std::string_view::npos &&
           output.find("= 0") != std::string_view::npos;
}

}  // namespace app

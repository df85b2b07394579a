// The controls of the Drives page: bounds in 96-DPI pixels relative to the page, German texts (the
// language file replaces them). Identity and totals at left with the used-space bar below them;
// hours, lifetime and the thermometer at right.
#include "app/form_main.h"
#include "app/page_columns.h"

namespace app {
namespace {

// Row n of either column starts at 64 + 22 * n on the page, so row 9, "Geschriebene Daten", starts
// at 262 and its 18-pixel value label ends at 280, above the heading at 300. A further left row
// would start at 284 and run into that heading.
constexpr int kRowsTop = 64;
constexpr int kRowStep = 22;

// The thermometer: the mercury stands on the page's base line; the glass is drawn around it and
// reaches up so that the temperature heading follows the lifetime rating at the usual section gap.
constexpr int kThermometerLeft = 494;
// Moving the top only lengthens or shortens the glass, here 451 + 16 - 282 = 185 pixels high: the
// bulb and the ticks are worked out in page pixels and have this value subtracted, so they keep
// their place on the page. The unit labels are placed relative to it and move along.
constexpr int kThermometerTop = 282;
constexpr int kTubeLeft = 50;  // in the thermometer control
constexpr int kTubeWidth = 16;
constexpr int kMercuryWidth = 12;
constexpr int kBulbCenter = 451;  // page pixels
// Used for both the thermometer control and the separate mercury panel; the two have to match to
// look like one column.
constexpr ui::TColor kMercuryColor = ui::TColor::Rgb(0x069044);
constexpr ui::TColor kMonitoringButtonColor = ui::TColor::Rgb(0x0ADC73);

}  // namespace

// Builds the page once, from fixed positions: CreateInfoRow and CreateInfoHeading make the text
// rows, local lambdas the groups of similar controls. RzPanelDrives and ElComboBoxDrivesSelected
// are used without being created here, so both must exist before the call. Value labels get no
// caption, and the bars start at 0.
void TFormMain::CreateDrivesPageComponents() {
    ui::TPanel* page = RzPanelDrives;
    auto leftRow = [this, page](const char* name, const char* title, int row) {
        return CreateInfoRow(page, name, title, kLeftTitleX, kLeftValueX, kLeftValueWidth,
                             kRowsTop + kRowStep * row, 1);
    };
    LabelDrivesInfoModel = leftRow("LabelDrivesInfoModel", "Modell", 0);
    LabelDrivesInfoDevice = leftRow("LabelDrivesInfoDevice", "Gerätetyp", 1);
    LabelDrivesInfoBus = leftRow("LabelDrivesInfoBus", "Bus-Typ", 2);
    LabelDrivesInfoSerial = leftRow("LabelDrivesInfoSerial", "Seriennummer", 3);
    LabelDrivesInfoRevision = leftRow("LabelDrivesInfoRevision", "Revision", 4);
    LabelDrivesInfoSmart = leftRow("LabelDrivesInfoSmart", "S.M.A.R.T.", 5);
    LabelDrivesInfoTrim = leftRow("LabelDrivesInfoTrim", "TRIM", 6);
    LabelDrivesInfoCapacity = leftRow("LabelDrivesInfoCapacity", "Volume(s)", 7);
    LabelDrivesInfoRead = leftRow("LabelDrivesInfoRead", "Gelesene Daten", 8);
    LabelDrivesInfoWrite = leftRow("LabelDrivesInfoWrite", "Geschriebene Daten", 9);

    // Used space: one item, the used gigabytes, against the disk's size.
    CreateInfoHeading(page, "LabelDrivesHeadingUsage", "Speicherauslastung", kLeftTitleX, 300);
    AdvSmoothCapacityBarDrivesUsage = Create<ui::TCapacityBar>();
    // SetLanguage looks the bar up by this exact name to translate its legend; renaming it here
    // alone would leave the legend in German without an error.
    AdvSmoothCapacityBarDrivesUsage->SetName("AdvSmoothCapacityBarDrivesUsage");
    AdvSmoothCapacityBarDrivesUsage->SetParent(page);
    // The bar spans from the title column to the right end of the value column; its height adds a
    // 6-pixel gap and the legend to the bar itself.
    AdvSmoothCapacityBarDrivesUsage->SetBounds(
        kLeftTitleX, 336, kLeftValueX + kLeftValueWidth - kLeftTitleX,
        ui::TCapacityBar::kBarHeight + 6 + ui::TCapacityBar::kLegendHeight);
    // This has to stay the first item, because SetLanguage writes the translated legend text to
    // entry 0 of the item descriptions and skips the step when the list is empty.
    AdvSmoothCapacityBarDrivesUsage->Items().push_back({0, "Belegt", ui::kAccentColor});
    AdvSmoothCapacityBarDrivesUsage->SetTotalCapacity(0);
    AdvSmoothCapacityBarDrivesUsage->SetTotalDescription("Gesamt");
    AdvSmoothCapacityBarDrivesUsage->SetFreeDescription("Frei");
    // The unit is plain text in the format and nothing is converted, so item and total must be
    // given in gigabytes: 476.94 is shown as "477 GB".
    AdvSmoothCapacityBarDrivesUsage->SetValueFormat("%.0f GB");

    // Hours and lifetime at right, the lifetime bar below them with the rating and the verdict.
    auto rightRow = [this, page](const char* name, const char* title, int row) {
        return CreateInfoRow(page, name, title, kRightTitleX, kRightValueX, kRightValueWidth,
                             kRowsTop + kRowStep * row, 1);
    };
    LabelDrivesStateHours = rightRow("LabelDrivesStateHours", "Betriebsstunden", 0);
    LabelDrivesStateLifetime = rightRow("LabelDrivesStateLifetime", "Restlebensdauer", 1);
    AdvSmoothCapacityBarDrivesLifetime = Create<ui::TCapacityBar>();
    AdvSmoothCapacityBarDrivesLifetime->SetName("AdvSmoothCapacityBarDrivesLifetime");
    AdvSmoothCapacityBarDrivesLifetime->SetParent(page);
    // Row 1 starts at 86 and its value label ends at 104, which leaves 14 pixels above the bar.
    AdvSmoothCapacityBarDrivesLifetime->SetBounds(
        kRightTitleX, 118, kRightValueX + kRightValueWidth - kRightTitleX, ui::TCapacityBar::kBarHeight);
    AdvSmoothCapacityBarDrivesLifetime->Items().push_back({0, "", ui::kAccentColor});
    // With a total of 100 the item's value is the percentage itself and needs no scaling.
    AdvSmoothCapacityBarDrivesLifetime->SetTotalCapacity(100);
    AdvSmoothCapacityBarDrivesLifetime->SetShowLegend(false);

    // Both labels share the line at y 150, below the lifetime bar, and differ only in column. They
    // are left without a caption here.
    auto stateLabel = [this, page](const char* name, int left, int width) {
        auto* label = Create<ui::TLabel>();
        label->SetName(name);
        label->SetParent(page);
        label->SetBounds(left, 150, width, 22);
        label->SetFont(ui::TFontSpec{"Segoe UI", 15, true, ui::kWhite});
        return label;
    };
    // The 6 pixels taken off keep the rating clear of the verdict in the value column, the same
    // gap CreateInfoRow leaves after a title.
    LabelDrivesLifetimeState =
        stateLabel("LabelDrivesLifetimeState", kRightTitleX, kRightValueX - kRightTitleX - 6);
    LabelDrivesHealthState = stateLabel("LabelDrivesHealthState", kRightValueX, kRightValueWidth);
    LabelDrivesHealthState->SetShowHint(true);

    // Thermometer: scale and glass, the mercury column over the tube, units above the scales.
    CreateInfoHeading(page, "LabelDrivesHeadingTemperature", "Temperatur", kRightTitleX, 204);
    ImageDrivesThermometer = Create<ui::TThermometer>();
    ImageDrivesThermometer->SetName("ImageDrivesThermometer");
    ImageDrivesThermometer->SetParent(page);
    ImageDrivesThermometer->SetBounds(kThermometerLeft, kThermometerTop, 130,
                                      kBulbCenter + 16 - kThermometerTop);
    ImageDrivesThermometer->SetTube(kTubeLeft, kTubeWidth);
    ImageDrivesThermometer->SetBulbCenterY(kBulbCenter - kThermometerTop);
    ImageDrivesThermometer->SetMercuryColor(kMercuryColor);
    std::vector<ui::TScaleTick> celsius, fahrenheit;
    // Ticks use the same TemperatureToGaugeHeight as the mercury panel, so a column at 50 degrees
    // ends level with the "50 -" tick. Base line minus height gives page pixels; subtracting
    // kThermometerTop turns them into the control's own coordinates.
    for (int c = 30; c <= 80; c += 10) {
        celsius.push_back(
            {kDrivesBaseLine - TemperatureToGaugeHeight(c) - kThermometerTop, std::to_string(c) + " -"});
    }
    // Fahrenheit ticks are converted to Celsius first, since the gauge height is taken from
    // Celsius: 100 °F becomes 68 * 5.0 / 9.0 = 37.8. The floating-point factors keep the fraction,
    // which integer division would cut to 37.
    for (int f = 100; f <= 180; f += 20) {
        fahrenheit.push_back(
            {kDrivesBaseLine - TemperatureToGaugeHeight((f - 32) * 5.0 / 9.0) - kThermometerTop,
             "- " + std::to_string(f)});
    }
    ImageDrivesThermometer->SetTicks(std::move(celsius), std::move(fahrenheit));

    RzPanelDrivesTemperature = Create<ui::TPanel>();
    RzPanelDrivesTemperature->SetName("RzPanelDrivesTemperature");
    RzPanelDrivesTemperature->SetParent(page);
    const int lowest = TemperatureToGaugeHeight(-1);
    // The 12-pixel column is centred in the 16-pixel tube: 494 + 50 + 2 = 546. Its top is the base
    // line minus its height, so any later change of height must move the top by the same amount,
    // or the foot leaves the base line.
    RzPanelDrivesTemperature->SetBounds(kThermometerLeft + kTubeLeft + (kTubeWidth - kMercuryWidth) / 2,
                                        kDrivesBaseLine - lowest, kMercuryWidth, lowest);
    RzPanelDrivesTemperature->SetColor(kMercuryColor);

    // The labels end 6 pixels above the glass. Alignment is chosen per side so that each caption
    // sits next to the tube: Celsius ends at 542, two pixels before the tube at 544, and
    // Fahrenheit starts at 562, two pixels after it.
    auto unitLabel = [this, page](const char* name, const char* caption, int left, ui::TTextAlign align) {
        auto* label = Create<ui::TLabel>();
        label->SetName(name);
        label->SetParent(page);
        label->SetBounds(left, kThermometerTop - 26, 40, 20);
        label->SetCaption(caption);
        label->SetAlignment(align);
        label->SetFont(ui::TFontSpec{"Segoe UI", 14, true, ui::kWhite});
        label->SetShowHint(true);
        return label;
    };
    LabelDrivesTemperatureCelsius = unitLabel("LabelDrivesTemperatureCelsius", "°C",
                                              kThermometerLeft + kTubeLeft - 42, ui::TTextAlign::Right);
    LabelDrivesTemperatureFahrenheit =
        unitLabel("LabelDrivesTemperatureFahrenheit", "°F", kThermometerLeft + kTubeLeft + kTubeWidth + 2,
                  ui::TTextAlign::Left);

    LabelDrivesTemperatureC = Create<ui::TLabel>();
    LabelDrivesTemperatureC->SetName("LabelDrivesTemperatureC");
    LabelDrivesTemperatureC->SetParent(page);
    LabelDrivesTemperatureC->SetBounds(kRightValueX, 360, kRightValueWidth, 50);
    LabelDrivesTemperatureC->SetFont(ui::TFontSpec{"Segoe UI", 36, true, ui::kAccentColor});
    // Stands in for a number as long as no temperature has been set.
    LabelDrivesTemperatureC->SetCaption("?°C");

    // Monitoring: two buttons in the same place, one of them visible.
    auto button = [this, page](const char* name, const char* caption) {
        auto* b = Create<ui::TBmpButton>();
        b->SetName(name);
        b->SetParent(page);
        b->SetBounds(700, 14, 234, 28);
        b->SetCaption(caption);
        b->SetParentColor(false);
        b->SetColor(kMonitoringButtonColor);
        b->SetMargin(0);
        b->SetCursor(ui::TCursor::HandPoint);
        b->SetFont(ui::TFontSpec{"Segoe UI", 14, false, ui::kDarkTextColor});
        return b;
    };
    AdvSmoothButtonDrivesMonitoringCreate =
        button("AdvSmoothButtonDrivesMonitoringCreate", "Überwachung einrichten");
    AdvSmoothButtonDrivesMonitoringCreate->OnClick = [this](ui::TControl& s) {
        AdvSmoothButtonDrivesMonitoringCreateClick(s);
    };
    AdvSmoothButtonDrivesMonitoringDelete =
        button("AdvSmoothButtonDrivesMonitoringDelete", "Überwachung aufheben");
    AdvSmoothButtonDrivesMonitoringDelete->OnClick = [this](ui::TControl& s) {
        AdvSmoothButtonDrivesMonitoringDeleteClick(s);
    };
    // The page starts with the create button showing. Since the delete button has identical bounds
    // and the label below overlaps both, code that shows one of the three must hide the other two.
    AdvSmoothButtonDrivesMonitoringDelete->Hide();
    // In the buttons' place for a drive that reports no serial number: its monitoring record and
    // task are named by the serial, so such a drive cannot be watched.
    LabelDrivesMonitoringUnavailable = Create<ui::TLabel>();
    LabelDrivesMonitoringUnavailable->SetName("LabelDrivesMonitoringUnavailable");
    LabelDrivesMonitoringUnavailable->SetParent(page);
    // Wider than the buttons to hold the sentence, but with the same right edge: 534 + 400 = 700 +
    // 234 = 934.
    LabelDrivesMonitoringUnavailable->SetBounds(534, 14, 400, 28);
    LabelDrivesMonitoringUnavailable->SetAlignment(ui::TTextAlign::Right);
    LabelDrivesMonitoringUnavailable->SetLayout(ui::TTextVAlign::Center);
    LabelDrivesMonitoringUnavailable->SetFont(ui::TFontSpec{"Segoe UI", 13, false, ui::kWhite});
    LabelDrivesMonitoringUnavailable->SetCaption("Ohne Seriennummer nicht überwachbar");
    LabelDrivesMonitoringUnavailable->Hide();

    // Connected last, when the controls above exist, so a selection change cannot reach a
    // half-built page through this handler.
    ElComboBoxDrivesSelected->OnChange = [this](ui::TControl& s) { ElComboBoxDrivesSelectedChange(s); };
}

}  // namespace app

// The monitor panel (setting up a drive's monitoring) and the notification panel (a reached
// threshold), as the designer placed them: bounds in 96-DPI pixels, German texts (the language file
// replaces them).
#include "app/form_main.h"
#include "app/monitoring_rules.h"
#include "ui/arrow_label.h"

namespace app {
namespace {

// Three columns: titles start at 26 and are at most 180 wide in the field rows (ending at 206),
// fields run from 216 to 516, and the info texts begin at 540. Widening one column means moving
// the next.
constexpr int kTitleX = 26;
constexpr int kValueX = 216;
constexpr int kValueWidth = 300;
// The local helpers make labels two pixels taller than this, so 19. The device rows are 22 apart
// (104, 126, 148), which leaves three pixels between them.
constexpr int kRowHeight = 17;
// A field sits four pixels above its title so that their texts line up: the first selector covers
// 230 to 254, its title 234 to 253.
constexpr int kFieldHeight = 24;
constexpr int kHeadingHeight = 30;
constexpr int kInfoX = 540;
constexpr ui::TColor kMonitorCancelColor = ui::TColor::Rgb(0x4A5366);
constexpr ui::TColor kReachedColor = ui::TColor::Rgb(0x0ADC73);

ui::TFontSpec Bold(int height, ui::TColor color = ui::kWhite) {
    return ui::TFontSpec{"Segoe UI", height, true, color};
}
ui::TFontSpec Regular(int height, ui::TColor color = ui::kWhite) {
    return ui::TFontSpec{"Segoe UI", height, false, color};
}

}  // namespace

// Both panels must exist before this runs, because they are passed as parents here. Only controls
// that other methods need are kept in fields; the rest can be reached by their names. The handlers
// capture this, so they must not be called after the form is gone.
void TFormMain::CreateMonitorComponents() {
    auto label = [this](ui::TControl* parent, const char* name, const char* caption, int left, int top,
                        int width, const ui::TFontSpec& font) {
        // The height is fixed here. Callers with a larger font or wrapped text change it on the
        // returned label, which has to happen after SetBounds.
        auto* l = Create<ui::TLabel>();
        l->SetName(name);
        l->SetParent(parent);
        l->SetBounds(left, top, width, kRowHeight + 2);
        l->SetCaption(caption);
        l->SetFont(font);
        return l;
    };
    // The arrow before an info or threshold text, drawn as a shape (see TArrowLabel).
    auto arrow = [this](ui::TControl* parent, const std::string& name, int left, int top,
                        const ui::TFontSpec& font) {
        auto* a = Create<ui::TArrowLabel>();
        a->SetName(name);
        a->SetParent(parent);
        a->SetBounds(left, top, 24, kRowHeight + 2);
        // The four escaped bytes are a single UTF-8 character, so they can only be replaced
        // together.
        a->SetCaption("\xF0\x9F\xA0\x94");
        a->SetFont(font);
        return a;
    };
    // The first entry is selected before any change handler is attached, so building the list
    // cannot trigger one. State that depends on the selection has to be set by hand below.
    auto combo = [this](const char* name, int top, std::vector<std::string> items) {
        auto* c = Create<ui::TComboBox>();
        c->SetName(name);
        c->SetParent(RzPanelMonitor);
        c->SetBounds(kValueX, top, kValueWidth, kFieldHeight);
        c->SetItems(std::move(items));
        c->SetItemIndex(0);
        return c;
    };
    // As with the selectors, callers attach their handlers after the starting text is set, so that
    // text does not pass through them.
    auto edit = [this](const char* name, int top, const char* text, std::size_t maxLength) {
        auto* e = Create<ui::TEdit>();
        e->SetName(name);
        e->SetParent(RzPanelMonitor);
        e->SetBounds(kValueX, top, kValueWidth, kFieldHeight);
        e->SetMaxLength(maxLength);
        e->SetText(text);
        return e;
    };
    // For top = 274 the arrow lies at 276 and the text at 277, 28 pixels further right, which
    // clears the 24-pixel arrow by four. The text gets a height of 40 and wraps, since a
    // translation may be longer than the German sentence.
    auto info = [&](const char* name, const char* caption, int top) {
        arrow(RzPanelMonitor, std::string(name) + "Arrow", kInfoX, top + 2, Bold(15, ui::kAccentColor));
        auto* l = label(RzPanelMonitor, name, caption, kInfoX + 28, top + 3, 380, Regular(13));
        l->SetHeight(40);
        l->SetWordWrap(true);
        return l;
    };

    // Monitor panel.
    // The page headings are taller than a row: descenders of the large font need the room.
    label(RzPanelMonitor, "LabelMonitorHeading",
          "\xC3\x9C"
          "berwachung einrichten",
          kTitleX, 24, 600, Bold(20, ui::kAccentColor))
        ->SetHeight(kHeadingHeight);
    label(RzPanelMonitor, "LabelMonitorHeadingDevice", "Ger\xC3\xA4t", kTitleX, 70, 440,
          Bold(16, ui::kAccentColor));
    label(RzPanelMonitor, "LabelMonitorDeviceNameTitle", "Bezeichnung", kTitleX, 104, 180, Bold(13));
    label(RzPanelMonitor, "LabelMonitorDeviceTypeTitle", "Ger\xC3\xA4tetyp", kTitleX, 126, 180, Bold(13));
    label(RzPanelMonitor, "LabelMonitorDeviceSerialTitle", "Seriennummer", kTitleX, 148, 180, Bold(13));
    // These three captions are more than display: the Drives page's create button fills them and
    // the start button reads them back as the record's name and type and as the serial number it
    // is stored under.
    LabelMonitorDeviceName =
        label(RzPanelMonitor, "LabelMonitorDeviceName", "", kValueX, 104, 700, Regular(13));
    LabelMonitorDeviceType =
        label(RzPanelMonitor, "LabelMonitorDeviceType", "", kValueX, 126, 700, Regular(13));
    LabelMonitorDeviceSerial =
        label(RzPanelMonitor, "LabelMonitorDeviceSerial", "", kValueX, 148, 700, Regular(13));

    label(RzPanelMonitor, "LabelMonitorHeadingSettings", "Einstellungen", kTitleX, 196, 440,
          Bold(16, ui::kAccentColor));
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // \xBC and the "be" after it would be read as one oversized escape. Where the next letter is
    // no hex digit, as the "t" in "Ger\xC3\xA4t", no split is needed.
    label(RzPanelMonitor, "LabelMonitorDataTitle",
          "Zu \xC3\xBC"
          "berwachen",
          kTitleX, 234, 180, Bold(13));
    // The order carries meaning: index 0 is stored as operating hours, a higher index as remaining
    // lifetime. Translations must keep it.
    ElComboBoxMonitorData =
        combo("ElComboBoxMonitorData", 230, {"Betriebsstunden", "Verbleibende Lebensdauer (%)"});
    label(RzPanelMonitor, "LabelMonitorValueTitle", "Schwellenwert", kTitleX, 278, 180, Bold(13));
    // "0" is also what the exit handler and the cancel button put back.
    ElEditMonitorValue = edit("ElEditMonitorValue", 274, "0", kThresholdMaxDigits);
    // The three handlers complement each other: this one filters typed keys, the change handler
    // cleans text that arrived another way, such as by pasting, and the exit handler replaces an
    // empty field.
    ElEditMonitorValue->OnKeyPress = [this](ui::TControl& s, std::string& key) {
        ElEditMonitorValueKeyPress(s, key);
    };
    ElEditMonitorValue->OnChange = [this](ui::TControl& s) { ElEditMonitorValueChange(s); };
    ElEditMonitorValue->OnExit = [this](ui::TControl& s) { ElEditMonitorValueExit(s); };
    info("LabelMonitorValueInfo", "Bei Erreichen dieses Wertes werden Sie benachrichtigt.", 274);
    label(RzPanelMonitor, "LabelMonitorIntervalTitle",
          "Pr\xC3\xBC"
          "fintervall",
          kTitleX, 322, 180, Bold(13));
    // The index itself is stored as the interval and turned into days by IntervalDays, so entries
    // can only be moved or added together with that function.
    ElComboBoxMonitorInterval = combo("ElComboBoxMonitorInterval", 318,
                                      {"t\xC3\xA4glich",
                                       "w\xC3\xB6"
                                       "chentlich",
                                       "monatlich"});
    info("LabelMonitorIntervalInfo",
         "So oft wird der Datentr\xC3\xA4ger gepr\xC3\xBC"
         "ft.",
         318);
    label(RzPanelMonitor, "LabelMonitorNotificationTitle", "Benachrichtigung", kTitleX, 366, 180, Bold(13));
    // The index is cast straight to TMonitorAction, and any index above 0 brings up the mail
    // address field. An entry in another place would change both.
    ElComboBoxMonitorNotification =
        combo("ElComboBoxMonitorNotification", 362, {"Anwendung", "E-Mail", "Anwendung + E-Mail"});
    ElComboBoxMonitorNotification->OnChange = [this](ui::TControl& s) {
        ElComboBoxMonitorNotificationChange(s);
    };
    info("LabelMonitorNotificationInfo", "So erfahren Sie vom erreichten Schwellenwert.", 362);
    LabelMonitorMailTitle =
        label(RzPanelMonitor, "LabelMonitorMailTitle", "E-Mail-Adresse", kTitleX, 410, 180, Bold(13));
    ElEditMonitorMail = edit("ElEditMonitorMail", 406, "@", 0);
    // Matches the preselected first entry, which sends no mail; the change handler has not run yet
    // and so could not hide these two.
    LabelMonitorMailTitle->Hide();
    ElEditMonitorMail->Hide();
    // Shown by AdvSmoothButtonDrivesMonitoringCreateClick when the task would get run level 0.
    LabelMonitorInfo = label(RzPanelMonitor, "LabelMonitorInfo",
                             "Der Programmordner ist f\xC3\xBCr andere Benutzer beschreibbar: die Pr\xC3\xBC"
                             "fung l\xC3\xA4uft ohne Administratorrechte.",
                             kTitleX, 452, 900, Regular(13, ui::TColor::Rgb(0xFFC850)));
    LabelMonitorInfo->SetHeight(40);
    LabelMonitorInfo->SetWordWrap(true);
    LabelMonitorInfo->Hide();
    // Serves as a store for a translatable text: the delete handler copies this caption into its
    // error dialog. That is why it may share its position with the label above and be only 10
    // wide.
    LabelMonitorRemoveFailed = label(RzPanelMonitor, "LabelMonitorRemoveFailed",
                                     "Die \xC3\x9C"
                                     "berwachung konnte nicht aufgehoben werden.",
                                     kTitleX, 452, 10, Regular(13));
    LabelMonitorRemoveFailed->Hide();

    auto button = [this](const char* name, const char* caption, int left, ui::TColor color) {
        auto* b = Create<ui::TBmpButton>();
        b->SetName(name);
        b->SetParent(RzPanelMonitor);
        b->SetBounds(left, 560, 207, 35);
        b->SetCaption(caption);
        b->SetParentColor(false);
        b->SetColor(color);
        b->SetMargin(0);
        b->SetFont(Bold(14));
        return b;
    };
    // The click handler also serves as the closing step of a start, so changes to it affect both
    // buttons.
    AdvSmoothButtonMonitorCancel =
        button("AdvSmoothButtonMonitorCancel", "Abbrechen", kTitleX, kMonitorCancelColor);
    AdvSmoothButtonMonitorCancel->OnClick = [this](ui::TControl& s) { AdvSmoothButtonMonitorCancelClick(s); };
    // The first button ends at 26 + 207 = 233 and this one starts at 26 + 223 = 249, a gap of 16
    // pixels.
    AdvSmoothButtonMonitorStart = button("AdvSmoothButtonMonitorStart",
                                         "Jetzt \xC3\xBC"
                                         "berwachen",
                                         kTitleX + 223, ui::kAccentColor);
    AdvSmoothButtonMonitorStart->OnClick = [this](ui::TControl& s) { AdvSmoothButtonMonitorStartClick(s); };

    // Notification panel.
    label(RzPanelNotification, "LabelNotificationHeading", "Benachrichtigung", kTitleX, 24, 600,
          Bold(20, ui::kAccentColor))
        ->SetHeight(kHeadingHeight);
    CreateInfoHeading(RzPanelNotification, "LabelNotificationHeadingDevice", "Ger\xC3\xA4t", kTitleX, 70);
    auto row = [this](const char* name, const char* title, int top) {
        return CreateInfoRow(RzPanelNotification, name, title, kTitleX, kValueX, 440, top, 1);
    };
    LabelNotificationDeviceName = row("LabelNotificationDeviceName",
                                      "\xC3\x9C"
                                      "berwachtes Ger\xC3\xA4t",
                                      104);
    LabelNotificationDeviceType = row("LabelNotificationDeviceType", "Ger\xC3\xA4tetyp", 126);
    LabelNotificationDeviceSerial = row("LabelNotificationDeviceSerial", "Seriennummer", 148);
    CreateInfoHeading(RzPanelNotification, "LabelNotificationHeadingData", "Daten", kTitleX, 196);
    LabelNotificationDataHours = row("LabelNotificationDataHours", "Betriebsstunden", 230);
    LabelNotificationDataPercentage = row("LabelNotificationDataPercentage", "Restlebensdauer", 252);
    // CreateInfoRow hands back the value label, so the titles are looked up by name once the rows
    // exist. SendNotificationMail reads their captions without a check, so both lookups have to
    // succeed.
    LabelNotificationDataHoursTitle =
        dynamic_cast<const ui::TControl*>(FindComponent("LabelNotificationDataHoursTitle"));
    LabelNotificationDataPercentageTitle =
        dynamic_cast<const ui::TControl*>(FindComponent("LabelNotificationDataPercentageTitle"));
    // Narrowed from 440 to make room for the threshold notice: the value now ends at 336, the
    // arrow starts at 344 and its text at 372.
    LabelNotificationDataHours->SetWidth(120);
    LabelNotificationDataPercentage->SetWidth(120);
    // Creates an arrow and its text, both hidden, for one data row. RunScheduledCheck shows the
    // pair that belongs to the watched value. The arrow sits two pixels higher because its font is
    // larger.
    auto reached = [&](const char* arrowName, const char* text, int top) {
        ui::TLabel* a =
            arrow(RzPanelNotification, arrowName, kValueX + 128, top - 2, Bold(15, kReachedColor));
        auto* t = label(RzPanelNotification, text,
                        "Der zu \xC3\xBC"
                        "berwachende Schwellenwert wurde erreicht!",
                        kValueX + 156, top, 560, Bold(13, kReachedColor));
        a->Hide();
        t->Hide();
        return std::pair{a, t};
    };
    std::tie(LabelNotificationArrowHours, LabelNotificationReachedHours) =
        reached("LabelNotificationArrowHours", "LabelNotificationReachedHours", 230);
    std::tie(LabelNotificationArrowPercentage, LabelNotificationReachedPercentage) =
        reached("LabelNotificationArrowPercentage", "LabelNotificationReachedPercentage", 252);
    // Stays visible, unlike the pairs above: RunScheduledCheck goes on to remove the monitoring
    // after it has shown this page, whichever value was reached.
    LabelNotificationRemoved = label(RzPanelNotification, "LabelNotificationRemoved",
                                     "Die \xC3\x9C"
                                     "berwachung wird f\xC3\xBCr diesen Datentr\xC3\xA4ger nun aufgehoben.",
                                     kTitleX, 300, 900, Bold(13, kReachedColor));
}

}  // namespace app

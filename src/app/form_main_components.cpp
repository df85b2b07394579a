// The window's components as the designer placed them: bounds in 96-DPI pixels, German texts.
#include "app/form_main.h"

namespace app {
namespace {

// Pages reach from 180 to 692, below the page buttons that end at 160 and above the bottom labels
// at 698.
constexpr int kPageTop = 180;
constexpr int kPageHeight = 512;
// The full-height panels start at 41, so they cover the page buttons as well but leave the title
// row with its language, minimize and close controls free.
constexpr int kFullTop = 41;
constexpr int kFullHeight = 650;
constexpr int kClientWidth = 960;
constexpr int kClientHeight = 720;

ui::TFontSpec SegoeUi(int height, ui::TColor color, bool bold = false) {
    return ui::TFontSpec{"Segoe UI", height, bold, color};
}

}  // namespace

// Builds the window in layers, from the background over the title row and page buttons to the
// panels and dialogs. The order of creation matters where controls overlap, and a panel must exist
// before a selector is placed on it.
void TFormMain::CreateComponents() {
    SetName("FormMain");
    SetCaption("Quillon");
    SetClientSize(kClientWidth, kClientHeight);
    SetColor(ui::kWindowColor);
    SetFont(SegoeUi(13, ui::kWhite));
    // This handler and those below capture the form's pointer, so they must not be called after
    // the form is gone.
    OnAfterMonitorDpiChanged = [this](int oldDpi, int newDpi) { FormAfterMonitorDpiChanged(oldDpi, newDpi); };

    // Works for each control type and returns the control with its own type, so creation,
    // placement and storing in the field fit in one statement. The parent is the form itself, so
    // bounds count from the window's top left corner.
    auto place = [this](auto* control, const char* name, int left, int top, int width, int height) {
        control->SetName(name);
        control->SetParent(this);
        control->SetBounds(left, top, width, height);
        return control;
    };
    // Shared by the background and the logo. The logo lies above the background and needs the
    // handler itself, or a mouse press on it would not reach the same method.
    auto dragHandler = [this](ui::TControl& s, ui::TMouseButton b, int x, int y) {
        ImageMainMouseDown(s, b, x, y);
    };

    // Background first so that everything else lies above it.
    ImageMain = place(Create<ui::TImage>(), "ImageMain", 0, 0, kClientWidth, kClientHeight);
    ImageMain->SetPicture(ui::TPictureKind::Background);
    ImageMain->OnMouseDown = dragHandler;

    VirtualImageLogo = place(Create<ui::TImage>(), "VirtualImageLogo", 8, 6, 220, 27);
    VirtualImageLogo->SetPicture(ui::TPictureKind::Logo);
    VirtualImageLogo->OnMouseDown = dragHandler;

    LabelLanguage = place(Create<ui::TLabel>(), "LabelLanguage", 862, 12, 26, 17);
    LabelLanguage->SetCaption("DE");
    LabelLanguage->SetAlignment(ui::TTextAlign::Right);
    LabelLanguage->SetAutoSize(true);
    LabelLanguage->SetCursor(ui::TCursor::HandPoint);
    LabelLanguage->SetFont(SegoeUi(13, ui::kWhite, true));
    LabelLanguage->OnMouseEnter = [this](ui::TControl& s) { LabelLanguageMouseEnter(s); };
    LabelLanguage->OnMouseLeave = [this](ui::TControl& s) { LabelLanguageMouseLeave(s); };
    LabelLanguage->OnClick = [this](ui::TControl& s) { LabelLanguageClick(s); };

    RzBmpButtonMinimize = place(Create<ui::TImgButton>(), "RzBmpButtonMinimize", 898, 10, 23, 21);
    RzBmpButtonMinimize->SetGlyph(ui::TGlyphKind::Minimize);
    RzBmpButtonMinimize->OnClick = [this](ui::TControl& s) { RzBmpButtonMinimizeClick(s); };
    RzBmpButtonClose = place(Create<ui::TImgButton>(), "RzBmpButtonClose", 926, 10, 23, 21);
    RzBmpButtonClose->SetGlyph(ui::TGlyphKind::Close);
    RzBmpButtonClose->OnClick = [this](ui::TControl& s) { RzBmpButtonCloseClick(s); };

    // The field member points to the form's own pointer, so the loop can store each new button in
    // the right place.
    struct PageButton {
        ui::TBmpButton** field;
        const char* name;
        const char* caption;
        int left;
        ui::TGlyphKind glyph;
    };
    // The left edges are 185 apart: with a width of 158 this leaves gaps of 27, and the last
    // button ends at 929, 31 from the right edge, just like the first from the left. A sixth
    // button would need new positions.
    const PageButton buttons[] = {
        {&RzBmpButtonSystem, "RzBmpButtonSystem", "System", 31, ui::TGlyphKind::Monitor},
        {&RzBmpButtonDrives, "RzBmpButtonDrives", "Festplatten", 216, ui::TGlyphKind::Drive},
        {&RzBmpButtonCPU, "RzBmpButtonCPU", "Prozessor", 401, ui::TGlyphKind::Chip},
        {&RzBmpButtonRAM, "RzBmpButtonRAM", "Arbeitsspeicher", 586, ui::TGlyphKind::MemoryModule},
        {&RzBmpButtonGPU, "RzBmpButtonGPU", "Grafikprozessor", 771, ui::TGlyphKind::GraphicsCard},
    };
    for (const PageButton& b : buttons) {
        ui::TBmpButton* button = place(Create<ui::TBmpButton>(), b.name, b.left, 70, 158, 90);
        button->SetCaption(b.caption);
        button->SetGlyph(b.glyph);
        // The five buttons share one group number, which ties them together as a single choice of
        // page.
        button->SetGroupIndex(1);
        button->SetFont(SegoeUi(16, ui::kWhite));
        button->SetMargin(kPageButtonMargin);
        // All page buttons call the same method, which can tell them apart only by the sender it
        // receives.
        button->OnClick = [this](ui::TControl& s) { RzBmpButtonSystemClick(s); };
        *b.field = button;
    }
    // Must follow the loop, which fills in the field. The pressed button matches the System panel,
    // the one page made visible below.
    RzBmpButtonSystem->SetDown(true);
    RzBmpButtonSystem->SetCaptionColor(ui::kDarkTextColor);

    // Each page starts hidden and spans the full window width. Pages of the same height lie
    // exactly on top of each other, so one of them at a time should be visible.
    auto page = [&](const char* name, int top, int height) {
        ui::TPanel* panel = place(Create<ui::TPanel>(), name, 0, top, kClientWidth, height);
        panel->SetColor(ui::kPanelColor);
        panel->SetVisible(false);
        return panel;
    };
    RzPanelSystem = page("RzPanelSystem", kPageTop, kPageHeight);
    RzPanelSystem->SetVisible(true);
    RzPanelDrives = page("RzPanelDrives", kPageTop, kPageHeight);
    RzPanelCPU = page("RzPanelCPU", kPageTop, kPageHeight);
    RzPanelRAM = page("RzPanelRAM", kPageTop, kPageHeight);
    RzPanelGPU = page("RzPanelGPU", kPageTop, kPageHeight);
    // Shown by the Drives page while the disk-health library is asked, and tall enough to cover
    // the page buttons during that time.
    RzPanelWait = page("RzPanelWait", kFullTop, kFullHeight);
    RzPanelWait->SetCaption("Einen Augenblick bitte, Ihr Computer wird analysiert...");
    RzPanelWait->SetFont(SegoeUi(19, ui::kAccentColor));
    RzPanelMonitor = page("RzPanelMonitor", kFullTop, kFullHeight);
    RzPanelNotification = page("RzPanelNotification", kFullTop, kFullHeight);
    // Panels created later would otherwise lie above this one.
    RzPanelSystem->BringToFront();

    // Selectors of the pages; their lists are filled by the pages' own code.
    auto combo = [this](ui::TPanel* parent, const char* name, int left, int top, int width) {
        auto* box = Create<ui::TComboBox>();
        box->SetName(name);
        box->SetParent(parent);
        box->SetBounds(left, top, width, 26);
        return box;
    };
    ElComboBoxCPUMain = combo(RzPanelCPU, "ElComboBoxCPUMain", 26, 14, 260);
    // The order is fixed: SwitchCPUView and the load sampler's handler test for index 0 as load
    // and index 1 as temperature. New entries belong at the end.
    ElComboBoxCPUMain->SetItems({"Gesamtauslastung", "Temperatur"});
    ElComboBoxCPUMain->SetItemIndex(0);
    ElComboBoxCPUSide = combo(RzPanelCPU, "ElComboBoxCPUSide", 660, 14, 274);
    // Same index meaning as the main selector, since both go through SwitchCPUView.
    ElComboBoxCPUSide->SetItems({"Auslastung logischer Prozessoren", "Kerntemperaturen"});
    ElComboBoxCPUSide->SetItemIndex(0);
    // Left empty here. FillDrivesList adds the entries and makes the first choice.
    ElComboBoxDrivesSelected = combo(RzPanelDrives, "ElComboBoxDrivesSelected", 26, 14, 420);
    ElComboBoxGPUSelected = combo(RzPanelGPU, "ElComboBoxGPUSelected", 26, 14, 420);

    LabelVersion = place(Create<ui::TLabel>(), "LabelVersion", 12, 698, 300, 17);
    LabelVersion->SetFont(SegoeUi(13, ui::kWhite));

    LabelReport = place(Create<ui::TLabel>(), "LabelReport", 808, 698, 140, 17);
    LabelReport->SetCaption("HTML-Report erstellen");
    LabelReport->SetAlignment(ui::TTextAlign::Right);
    LabelReport->SetAutoSize(true);
    LabelReport->SetCursor(ui::TCursor::HandPoint);
    LabelReport->SetFont(SegoeUi(13, ui::kAccentColor));
    // Hidden from the start; some other code has to make it visible before the click handler can
    // be reached.
    LabelReport->SetVisible(false);
    LabelReport->OnMouseEnter = [this](ui::TControl& s) { LabelReportMouseEnter(s); };
    LabelReport->OnMouseLeave = [this](ui::TControl& s) { LabelReportMouseLeave(s); };
    LabelReport->OnClick = [this](ui::TControl& s) { LabelReportClick(s); };

    // One dialog object serves each error message: the caller sets the texts just before showing
    // it, so only the lasting settings are made here.
    AdvMetroTaskDialogError = Create<ui::TTaskDialog>();
    AdvMetroTaskDialogError->SetName("AdvMetroTaskDialogError");
    AdvMetroTaskDialogError->Title = "Quillon";
    AdvMetroTaskDialogError->CommonButtons = ui::tdbNone;
    AdvMetroTaskDialogError->Icon = ui::TTaskDialogIcon::Error;
    AdvMetroTaskDialogError->MinimumWidth = 450;

    AdvMetroTaskDialogOKCancel = Create<ui::TTaskDialog>();
    AdvMetroTaskDialogOKCancel->SetName("AdvMetroTaskDialogOKCancel");
    AdvMetroTaskDialogOKCancel->Title = "Quillon";
    // The order carries meaning: SwitchCPUView takes the first custom button as consent and any
    // other result as a refusal.
    AdvMetroTaskDialogOKCancel->CustomButtons = {"OK", "Abbrechen"};

    AdvMetroHintMain = Create<ui::THintWindow>();
    AdvMetroHintMain->SetName("AdvMetroHintMain");
    AdvMetroHintMain->SetColor(ui::kAccentColor);
    AdvMetroHintMain->SetTextColor(ui::kDarkTextColor);
    AdvMetroHintMain->SetFontName("Segoe UI");
    AdvMetroHintMain->SetFontHeight(kHintFontHeight);
    // Registered last, once its colors and font are set.
    SetHintWindow(AdvMetroHintMain);
}

}  // namespace app

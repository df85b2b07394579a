// The update popup as the designer placed it: header, content panel with the offer text, the two
// buttons and the marquee that runs during the download. Sizes are 96-DPI pixels.
#include "app/form_main.h"
#include "update/publisher.h"

namespace app {
namespace {

constexpr int kPopupWidth = 420;
// The popup ends this far above the version label's top, minus the label's height.
constexpr int kPopupHeight = 214;
constexpr int kPopupLeft = 10;
constexpr ui::TColor kCancelButtonColor = ui::TColor::Rgb(0x4A5366);

}  // namespace

void TFormMain::CreateUpdateComponents() {
    PublisherKeySha256 = std::string(update::PinnedPublisherKeySha256());
    AdvSmoothPopupUpdate = Create<ui::TSmoothPopup>();
    AdvSmoothPopupUpdate->SetName("AdvSmoothPopupUpdate");
    AdvSmoothPopupUpdate->SetParent(this);
    AdvSmoothPopupUpdate->SetBounds(kPopupLeft, 0, kPopupWidth, kPopupHeight);
    AdvSmoothPopupUpdate->SetHeaderCaption("Update-Assistent");

    const int header = ui::TSmoothPopup::kHeaderHeight;
    RzPanelUpdate = Create<ui::TPanel>();
    RzPanelUpdate->SetName("RzPanelUpdate");
    RzPanelUpdate->SetParent(AdvSmoothPopupUpdate);
    RzPanelUpdate->SetBounds(1, header, kPopupWidth - 2, kPopupHeight - header - 1);
    RzPanelUpdate->SetColor(ui::kPanelColor);

    RzLabelUpdateInfo = Create<ui::TLabel>();
    RzLabelUpdateInfo->SetName("RzLabelUpdateInfo");
    RzLabelUpdateInfo->SetParent(RzPanelUpdate);
    RzLabelUpdateInfo->SetBounds(16, 14, kPopupWidth - 34, 70);
    RzLabelUpdateInfo->SetAlignment(ui::TTextAlign::Center);
    RzLabelUpdateInfo->SetLayout(ui::TTextVAlign::Center);
    RzLabelUpdateInfo->SetWordWrap(true);
    RzLabelUpdateInfo->SetFont(ui::TFontSpec{"Segoe UI", 14, false, ui::kWhite});

    AdvSmoothWin8MarqueeUpdate = Create<ui::TMarquee>();
    AdvSmoothWin8MarqueeUpdate->SetName("AdvSmoothWin8MarqueeUpdate");
    AdvSmoothWin8MarqueeUpdate->SetParent(RzPanelUpdate);
    AdvSmoothWin8MarqueeUpdate->SetBounds(16, 94, kPopupWidth - 34, 14);

    auto button = [this](const char* name, const char* caption, int left, ui::TColor color, ui::TColor text) {
        auto* b = Create<ui::TBmpButton>();
        b->SetName(name);
        b->SetParent(RzPanelUpdate);
        b->SetBounds(left, 124, 180, 40);
        b->SetCaption(caption);
        b->SetParentColor(false);
        b->SetColor(color);
        b->SetMargin(0);
        b->SetFont(ui::TFontSpec{"Segoe UI", 15, false, text});
        return b;
    };
    RzBmpButtonUpdateCancel =
        button("RzBmpButtonUpdateCancel", "Abbrechen", 16, kCancelButtonColor, ui::kWhite);
    RzBmpButtonUpdateCancel->OnClick = [this](ui::TControl& s) { RzBmpButtonUpdateCancelClick(s); };
    RzBmpButtonUpdateDownload = button("RzBmpButtonUpdateDownload", "Installation starten",
                                       kPopupWidth - 16 - 180, ui::kAccentColor, ui::kDarkTextColor);
    RzBmpButtonUpdateDownload->OnClick = [this](ui::TControl& s) { RzBmpButtonUpdateDownloadClick(s); };
}

void TFormMain::ShowUpdatePopup() {
    RzLabelUpdateInfo->SetCaption(Message(TMessage::UpdateDownloadingBefore) + UpdInfo.NetVersion +
                                  Message(TMessage::UpdateDownloadingBetween) + UpdInfo.ThisVersion + ".");
    AdvSmoothWin8MarqueeUpdate->Hide();
    // Just above the version label: its top, minus its height, minus the popup's height. The
    // window scales these design pixels to its DPI.
    AdvSmoothPopupUpdate->PopupAt(kPopupLeft, LabelVersion->Top() - LabelVersion->Height() - kPopupHeight);
}

}  // namespace app

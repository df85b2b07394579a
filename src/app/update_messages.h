#pragma once
// Numbers of the messages (LangStrings) the update check shows.
namespace app::msg {

inline constexpr int kUpdateOldFileInstruction = 15;     // the old installer file cannot be removed
inline constexpr int kUpdateOldFileContent = 16;         // followed by two CR and the file's path
inline constexpr int kUpdateFailed = 17;                 // "the update has failed": instruction or footer
inline constexpr int kUpdateDownloadFailedContent = 18;  // the download failed or did not verify
inline constexpr int kUpdateDownloadFailedHint = 19;
inline constexpr int kUpdateTooSmallContent = 20;  // the download is too small to be an installer
inline constexpr int kUpdateTooSmallHint = 21;
inline constexpr int kUpdateOfferBeforeNewVersion = 33;   // popup text before the offered version
inline constexpr int kUpdateOfferBeforeThisVersion = 34;  // popup text before the running version
inline constexpr int kUpdatePopupHeader = 39;

}  // namespace app::msg

/*
 * Lets the window code use several Windows facilities without keeping anything between calls.
 * Memory for the clipboard and the region for a window sit in scoped owners that let go only after
 * the system has accepted them, so a failed step still frees them. Round corners take up to two
 * calls: the caller first asks the window manager, which depends on the build number, and clips
 * the window with a region when that returns false. Saving a PNG first searches the installed GDI+
 * encoders, so GDI+ has to be running by then.
 */
#include "ui/win32/window_services.h"

#include <objidl.h>
#include <gdiplus.h>

#include <cstring>
#include <vector>

#include "platform/win32/handles.h"
#include "platform/win32/proc_address.h"
#include "platform/win32/wide.h"
#include "ui/win32/gdi_handles.h"

namespace ui::win32 {
namespace {

// Clipboard opened by us, closed on destruction.
class TOpenClipboard {
  public:
    // Tries up to ten times and sleeps 20 ms after each failure, so a clipboard held elsewhere
    // blocks the calling thread for about 200 ms before Open() reports false.
    explicit TOpenClipboard(HWND owner) {
        for (int attempt = 0; attempt < 10 && !open_; ++attempt) {
            open_ = OpenClipboard(owner) != FALSE;
            if (!open_) {
                Sleep(20);
            }
        }
    }
    ~TOpenClipboard() {
        if (open_) {
            CloseClipboard();
        }
    }
    TOpenClipboard(const TOpenClipboard&) = delete;
    TOpenClipboard& operator=(const TOpenClipboard&) = delete;
    bool Open() const { return open_; }

  private:
    bool open_ = false;
};

// Movable global memory, freed unless handed over to the clipboard.
class TGlobalMemory {
  public:
    explicit TGlobalMemory(std::size_t bytes) : handle_(GlobalAlloc(GMEM_MOVEABLE, bytes)) {}
    ~TGlobalMemory() {
        if (handle_) {
            GlobalFree(handle_);
        }
    }
    TGlobalMemory(const TGlobalMemory&) = delete;
    TGlobalMemory& operator=(const TGlobalMemory&) = delete;
    HGLOBAL Get() const { return handle_; }
    // Gives up ownership without freeing; call it only once the system has taken the block.
    void Release() { handle_ = nullptr; }

  private:
    HGLOBAL handle_ = nullptr;
};

// DWMWA_WINDOW_CORNER_PREFERENCE and DWMWCP_ROUND; newer than some MinGW headers.
constexpr DWORD kDwmCornerPreference = 33;
constexpr DWORD kDwmCornerRound = 2;
using DwmSetWindowAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);

// Leaves clsid untouched when it returns false.
bool PngEncoder(CLSID& clsid) {
    UINT count = 0, bytes = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || bytes == 0) {
        return false;
    }
    // GDI+ wants one block of the size it reported: the strings that the entries point to lie
    // behind the array, so count * sizeof(ImageCodecInfo) would be too small.
    std::vector<std::byte> storage(bytes);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(storage.data());
    if (Gdiplus::GetImageEncoders(count, bytes, codecs) != Gdiplus::Ok) {
        return false;
    }
    for (UINT i = 0; i < count; ++i) {
        if (codecs[i].MimeType && std::wcscmp(codecs[i].MimeType, L"image/png") == 0) {
            clsid = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

}  // namespace

bool PutClipboardText(HWND owner, std::string_view utf8) {
    const std::wstring text = platform::win32::Widen(utf8);
    // The terminating zero is part of the data: "abc" needs 4 characters, 8 bytes with Windows'
    // two-byte wchar_t.
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    TGlobalMemory memory(bytes);
    if (!memory.Get()) {
        return false;
    }
    void* target = GlobalLock(memory.Get());
    if (!target) {
        return false;
    }
    std::memcpy(target, text.c_str(), bytes);
    GlobalUnlock(memory.Get());

    // Opened only after the text is ready, so a failed allocation leaves the old clipboard content
    // alone. Being declared after memory, it is also closed before an unaccepted block is freed.
    TOpenClipboard clipboard(owner);
    if (!clipboard.Open() || !EmptyClipboard()) {
        return false;
    }
    if (!SetClipboardData(CF_UNICODETEXT, memory.Get())) {
        return false;
    }
    memory.Release();  // the clipboard owns it now
    return true;
}

DWORD SystemBuildNumber() {
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    auto fn = ntdll ? reinterpret_cast<RtlGetVersionFn>(
                          reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
                    : nullptr;
    OSVERSIONINFOW info{};
    // RtlGetVersion relies on the caller to fill in the structure size.
    info.dwOSVersionInfoSize = sizeof info;
    if (!fn || fn(&info) != 0) {
        return 0;
    }
    // Windows 11 still reports major version 10, so only the build number tells it from Windows
    // 10. The result 0 stands for unknown and fails every minimum-build test.
    return info.dwMajorVersion == 10 ? info.dwBuildNumber : 0;
}

bool RequestDwmRoundCorners(HWND window) {
    if (SystemBuildNumber() < 22000) {
        return false;
    }
    // The system library only, never a file of the same name elsewhere on the search path.
    const platform::win32::UniqueModule dwm(
        LoadLibraryExW(L"dwmapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    const auto setAttribute =
        platform::win32::ProcAddress<DwmSetWindowAttributeFn>(dwm.Get(), "DwmSetWindowAttribute");
    if (!setAttribute) {
        return false;
    }
    const DWORD preference = kDwmCornerRound;
    return SUCCEEDED(setAttribute(window, kDwmCornerPreference, &preference, sizeof preference));
}

void ApplyRoundRegion(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    // The region is relative to the window's own corner, and its right and bottom edges are
    // exclusive, hence the + 1: a 400 x 300 window gets 401 and 301. It does not follow later size
    // changes, so call this again after resizing.
    TRegionHandle region(CreateRoundRectRgn(0, 0, r.right - r.left + 1, r.bottom - r.top + 1, 20, 20));
    // A hidden window is painted whole when it shows; only a visible one needs redrawing now.
    const bool visible = IsWindowVisible(window) != FALSE;
    // A null region must not reach SetWindowRgn, which would take it as a request to remove the
    // clipping.
    if (region && SetWindowRgn(window, region.Get(), visible)) {
        region.Release();  // the window owns the region now
    }
    if (visible) {
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
    }
}

bool SaveBitmapAsPng(HBITMAP bitmap, const std::wstring& path) {
    CLSID png{};
    if (!PngEncoder(png)) {
        return false;
    }
    // The GDI+ image is separate from the HBITMAP, which the caller still has to delete.
    Gdiplus::Bitmap image(bitmap, nullptr);
    if (image.GetLastStatus() != Gdiplus::Ok) {
        return false;
    }
    return image.Save(path.c_str(), &png, nullptr) == Gdiplus::Ok;
}

bool RunningOnWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace ui::win32

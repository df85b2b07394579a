#pragma once
// One small move-only owner per kind of Win32 resource. Copies are deleted; moving hands the
// resource over and leaves the source empty.
#include <windows.h>
#include <objbase.h>

#include <memory>
#include <utility>

namespace platform::win32 {

// Owner of a value whose kind is described by Traits: Type, Empty(), IsValid(v), Close(v).
template <typename Traits>
class Unique {
  public:
    using Type = typename Traits::Type;

    Unique() = default;
    explicit Unique(Type value) : value_(value) {}
    ~Unique() { Reset(); }
    Unique(const Unique&) = delete;
    Unique& operator=(const Unique&) = delete;
    Unique(Unique&& other) noexcept : value_(other.Release()) {}
    Unique& operator=(Unique&& other) noexcept {
        if (this != &other) {
            Reset(other.Release());
        }
        return *this;
    }

    Type Get() const { return value_; }
    bool Valid() const { return Traits::IsValid(value_); }
    explicit operator bool() const { return Valid(); }

    Type Release() { return std::exchange(value_, Traits::Empty()); }
    void Reset(Type value = Traits::Empty()) {
        if (Traits::IsValid(value_)) {
            Traits::Close(value_);
        }
        value_ = value;
    }
    // Frees what is held and gives the address for an API that returns a new value through it.
    Type* Put() {
        Reset();
        return &value_;
    }

  private:
    Type value_ = Traits::Empty();
};

struct KernelHandleTraits {
    using Type = HANDLE;
    static HANDLE Empty() { return nullptr; }
    // APIs disagree on the failure value; both count as empty.
    static bool IsValid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) { ::CloseHandle(h); }
};

struct FindHandleTraits {
    using Type = HANDLE;
    static HANDLE Empty() { return INVALID_HANDLE_VALUE; }
    static bool IsValid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) { ::FindClose(h); }
};

struct RegistryKeyTraits {
    using Type = HKEY;
    static HKEY Empty() { return nullptr; }
    static bool IsValid(HKEY k) { return k != nullptr; }
    static void Close(HKEY k) { ::RegCloseKey(k); }
};

struct ModuleTraits {
    using Type = HMODULE;
    static HMODULE Empty() { return nullptr; }
    static bool IsValid(HMODULE m) { return m != nullptr; }
    static void Close(HMODULE m) { ::FreeLibrary(m); }
};

struct WindowTraits {
    using Type = HWND;
    static HWND Empty() { return nullptr; }
    static bool IsValid(HWND w) { return w != nullptr; }
    static void Close(HWND w) { ::DestroyWindow(w); }
};

using UniqueHandle = Unique<KernelHandleTraits>;  // processes, threads, events, files, snapshots
using UniqueToken = Unique<KernelHandleTraits>;   // access tokens are kernel handles too
using UniqueFind = Unique<FindHandleTraits>;      // FindFirstFile
using UniqueKey = Unique<RegistryKeyTraits>;
using UniqueModule = Unique<ModuleTraits>;
using UniqueWindow = Unique<WindowTraits>;

// Memory the system allocated for us.
struct LocalFreeDeleter {
    void operator()(void* p) const { ::LocalFree(p); }
};
struct HeapFreeDeleter {
    void operator()(void* p) const { ::HeapFree(::GetProcessHeap(), 0, p); }
};
template <typename T>
using LocalMemory = std::unique_ptr<T, LocalFreeDeleter>;
template <typename T>
using HeapMemory = std::unique_ptr<T, HeapFreeDeleter>;

// COM on this thread for the scope's lifetime; uninitialised only when this scope initialised it.
class ComScope {
  public:
    explicit ComScope(DWORD model = COINIT_APARTMENTTHREADED) : result_(::CoInitializeEx(nullptr, model)) {}
    ~ComScope() {
        if (SUCCEEDED(result_)) {
            ::CoUninitialize();
        }
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    // False when COM was already set up in another threading model (RPC_E_CHANGED_MODE); COM is
    // still usable then.
    bool Initialized() const { return SUCCEEDED(result_); }

  private:
    HRESULT result_;
};

}  // namespace platform::win32

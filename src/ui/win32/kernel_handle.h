/*
 * Ties a kernel handle's lifetime to an object, with null as the single "no handle" state that
 * moving, closing and testing rely on.
 */
#pragma once
// Move-only owner of a kernel HANDLE (events, pipes, threads) closed with CloseHandle.
#include <windows.h>

#include <utility>

namespace ui::win32 {

class TKernelHandle {
  public:
    TKernelHandle() = default;
    // Some calls report failure as INVALID_HANDLE_VALUE and others as null; folding both into null
    // lets one test cover them.
    explicit TKernelHandle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    ~TKernelHandle() { Reset(); }
    TKernelHandle(TKernelHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    TKernelHandle& operator=(TKernelHandle&& other) noexcept {
        // Without this check a self-move would close the handle it is meant to keep.
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    TKernelHandle(const TKernelHandle&) = delete;
    TKernelHandle& operator=(const TKernelHandle&) = delete;

    HANDLE Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    void Reset() {
        if (handle_) {
            CloseHandle(handle_);
            handle_ = nullptr;
        }
    }

  private:
    HANDLE handle_ = nullptr;
};

}  // namespace ui::win32

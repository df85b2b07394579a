/*
 * Scope-bound owners for COM references, BSTRs and VARIANTs, so that early returns need no cleanup
 * code. Get lends the held value to a call, while Put empties the owner first and then hands out
 * its address for an API to write a new value into. Ownership can move but not be copied, which
 * keeps each release or free to exactly one.
 */
#pragma once
// Move-only owners for COM pointers, BSTRs, VARIANTs and buffers the network and shell APIs allocate.
#include <windows.h>
#include <oleauto.h>

#include <utility>

namespace platform::win32 {

template <typename T>
class ComPtr {
  public:
    // Starts empty; no constructor takes a raw pointer, so a reference enters through Put, PutVoid
    // or a move.
    ComPtr() = default;
    ~ComPtr() { Reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    ComPtr& operator=(ComPtr&& other) noexcept {
        // Without this test a self-move would release the very pointer it is about to keep.
        if (this != &other) {
            Reset();
            p_ = std::exchange(other.p_, nullptr);
        }
        return *this;
    }
    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void Reset() {
        if (p_) {
            p_->Release();
            p_ = nullptr;
        }
    }
    T** Put() {
        // An API overwrites the pointer without looking at it, so an old reference must be
        // released before the address goes out.
        Reset();
        return &p_;
    }
    void** PutVoid() { return reinterpret_cast<void**>(Put()); }

  private:
    T* p_ = nullptr;
};

class Bstr {
  public:
    Bstr() = default;
    explicit Bstr(const wchar_t* text) : b_(::SysAllocString(text)) {}
    ~Bstr() { ::SysFreeString(b_); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    Bstr(Bstr&& other) noexcept : b_(std::exchange(other.b_, nullptr)) {}
    Bstr& operator=(Bstr&& other) noexcept {
        if (this != &other) {
            ::SysFreeString(b_);
            b_ = std::exchange(other.b_, nullptr);
        }
        return *this;
    }
    BSTR Get() const { return b_; }
    BSTR* Put() {
        ::SysFreeString(b_);
        b_ = nullptr;
        return &b_;
    }

  private:
    BSTR b_ = nullptr;
};

class Variant {
  public:
    Variant() { ::VariantInit(&v_); }
    ~Variant() { ::VariantClear(&v_); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    // The bitwise copy takes over whatever the VARIANT points to; resetting the source to empty
    // keeps its destructor from clearing the same string or object again.
    Variant(Variant&& other) noexcept : v_(other.v_) { ::VariantInit(&other.v_); }
    Variant& operator=(Variant&&) = delete;
    VARIANT* Get() { return &v_; }
    const VARIANT* Get() const { return &v_; }
    // Empties the variant and hands out its address for an API to fill.
    VARIANT* Put() {
        ::VariantClear(&v_);
        return &v_;
    }

  private:
    VARIANT v_;
};

// Buffers freed with CoTaskMemFree (SHGetKnownFolderPath).
struct CoTaskMemDeleter {
    void operator()(void* p) const { ::CoTaskMemFree(p); }
};

}  // namespace platform::win32

/*
 * Lends open registry keys out and takes them back under one mutex. Take moves a key out of the
 * pool, so the borrower owns it alone; Give appends it, which keeps the vector ordered from oldest
 * to newest return. When Take comes back empty, opening the key is left to the caller.
 */
#include "platform/win32/registry_key_pool.h"

#include <algorithm>
#include <utility>

namespace platform::win32 {

UniqueKey TRegistryKeyPool::Take(HKEY root, const std::wstring& path) {
    const std::lock_guard lock(mutex_);
    const auto found = std::find_if(entries_.rbegin(), entries_.rend(),
                                    [&](const Entry& e) { return e.root == root && e.path == path; });
    if (found == entries_.rend()) {
        return {};
    }
    UniqueKey key = std::move(found->key);
    // The base() of a reverse iterator lies one element further on, hence next() first: for a
    // match at index 1, next(found).base() is index 1 again.
    entries_.erase(std::next(found).base());
    return key;
}

void TRegistryKeyPool::Give(HKEY root, std::wstring path, UniqueKey key) {
    if (!key) {
        return;
    }
    UniqueKey closed;  // closed after the lock is released
    const std::lock_guard lock(mutex_);
    const bool kept = std::any_of(entries_.begin(), entries_.end(),
                                  [&](const Entry& e) { return e.root == root && e.path == path; });
    if (kept) {
        // Another reader gave the same key back meanwhile: one open handle of it is enough.
        closed = std::move(key);
        return;
    }
    if (entries_.size() >= kCapacity) {
        closed = std::move(entries_.front().key);
        entries_.erase(entries_.begin());
    }
    entries_.push_back(Entry{root, std::move(path), std::move(key)});
}

std::size_t TRegistryKeyPool::Size() const {
    const std::lock_guard lock(mutex_);
    return entries_.size();
}

}  // namespace platform::win32

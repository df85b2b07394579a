/*
 * Maintains the ownership lists: constructing a component adds it to its owner, and destroying it
 * deletes what it still owns and then takes it out of the owner's list. Components left to their
 * owner must come from new, since the owner deletes them. The property methods here answer that no
 * property exists, until a class overrides them.
 */
#include "core/component.h"

#include <algorithm>

#include "core/text.h"

namespace core {

TComponent::TComponent(TComponent* owner) : owner_(owner) {
    if (owner_ != nullptr) {
        owner_->Insert(this);
    }
}

TComponent::~TComponent() {
    // Free owned components newest first; each removes itself from our list.
    while (!components_.empty()) {
        delete components_.back();
    }
    // Without this, a component deleted directly would be deleted again by its owner.
    if (owner_ != nullptr) {
        owner_->Remove(this);
    }
}

TComponent* TComponent::FindComponent(std::string_view name) const {
    const auto it = std::find_if(components_.begin(), components_.end(),
                                 [name](const TComponent* c) { return SameText(c->Name(), name); });
    return it == components_.end() ? nullptr : *it;
}

std::optional<std::string> TComponent::GetStringProperty(std::string_view) const {
    return std::nullopt;
}
bool TComponent::SetStringProperty(std::string_view, std::string_view) {
    return false;
}
std::optional<std::vector<std::string>> TComponent::GetStringsProperty(std::string_view) const {
    return std::nullopt;
}
bool TComponent::SetStringsProperty(std::string_view, const std::vector<std::string>&) {
    return false;
}

void TComponent::Insert(TComponent* child) {
    components_.push_back(child);
}

void TComponent::Remove(TComponent* child) {
    components_.erase(std::remove(components_.begin(), components_.end(), child), components_.end());
}

}  // namespace core

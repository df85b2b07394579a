/*
 * Checks that an owner deletes the components created under it, newest first, and that a component
 * deleted earlier takes itself off the owner's list.
 */
#include "core/component.h"

#include <gtest/gtest.h>

namespace {

struct Probe : core::TComponent {
    Probe(core::TComponent* owner, std::vector<std::string>* log) : TComponent(owner), log_(log) {}
    // The name is still readable here because the base class is destroyed after this body. The log
    // must outlive the probe.
    ~Probe() override { log_->push_back(Name()); }
    std::vector<std::string>* log_;
};

TEST(Component, OwnerFreesItsComponentsNewestFirst) {
    std::vector<std::string> log;
    {
        core::TComponent owner(nullptr);
        owner.Create<Probe>(&log)->SetName("first");
        owner.Create<Probe>(&log)->SetName("second");
        EXPECT_EQ(owner.Components().size(), 2u);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"second", "first"}));
}

TEST(Component, FreedComponentLeavesItsOwner) {
    std::vector<std::string> log;
    core::TComponent owner(nullptr);
    auto* child = owner.Create<Probe>(&log);
    child->SetName("Child");
    // Stored as "Child" but found as "CHILD", so the null result after the delete is not a matter
    // of letter case.
    EXPECT_EQ(owner.FindComponent("CHILD"), child);
    delete child;
    EXPECT_EQ(owner.FindComponent("child"), nullptr);
    EXPECT_TRUE(owner.Components().empty());
}

}  // namespace

/*
 * Stands in for DLL loading: libraries are registered with a path and a table of exports, found
 * again without regard to case, and every load and free is counted so tests can catch leaks.
 */
#include "platform/fake/fake_modules.h"

#include <gtest/gtest.h>

namespace platform::fake {
namespace {

// A real function, so the resolved pointer can be cast back and called.
int Seven() {
    return 7;
}

TEST(FakeModuleLoader, ResolvesExportsAndCountsLoadsAndFrees) {
    FakeModuleLoader loader;
    auto lib = loader.AddLibrary("C:\\Program Files\\Quillon\\Bridge.dll",
                                 {{"Seven", reinterpret_cast<void*>(&Seven)}});
    {
        auto module = loader.LoadFromPath("c:\\program files\\quillon\\bridge.dll");
        ASSERT_TRUE(module);
        EXPECT_EQ(lib->Loaded(), 1);
        EXPECT_EQ(ExportAs<int (*)()>(*module, "Seven")(), 7);
        EXPECT_EQ(module->Resolve("seven"), nullptr);  // export names keep their case
    }
    // The handle was released at the closing brace, so the free is already counted.
    EXPECT_EQ(lib->loads, 1);
    EXPECT_EQ(lib->frees, 1);
    EXPECT_EQ(loader.LoadFromPath("C:\\elsewhere\\Bridge.dll"), nullptr);
}

TEST(FakeModuleLoader, LoadByNameFindsBareNamesAndTheProgramFolder) {
    FakeModuleLoader loader;
    loader.AddLibrary("DiskInfo.dll");
    loader.AddLibrary(loader.programFolder + "Bridge.dll");
    EXPECT_TRUE(loader.LoadByName("diskinfo.dll"));
    EXPECT_TRUE(loader.LoadByName("Bridge.dll"));
    EXPECT_FALSE(loader.LoadByName("Other.dll"));
    // The returned handles are temporaries that die with each EXPECT statement, hence two frees
    // already. The failed lookup counts only as a request.
    EXPECT_EQ(loader.TotalLoads(), 2);
    EXPECT_EQ(loader.TotalFrees(), 2);
    EXPECT_EQ(loader.requests, (std::vector<std::string>{"diskinfo.dll", "Bridge.dll", "Other.dll"}));
}

}  // namespace
}  // namespace platform::fake

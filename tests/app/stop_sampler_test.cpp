/*
 * Checks how the main form stops its background samplers: the handler is removed, the thread
 * suspended, told to terminate and waited for, then freed, or detached if it does not end in time.
 * A fake sampler writes each step to a log that outlives it, and its switches make it hang or
 * throw. The first tests call StopSampler on a slot of their own; the later ones go through
 * closing and destroying the form.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "form_main_fixture.h"

namespace {

using apptest::FakeSampler;
using apptest::FormMainTest;

TEST(StopSampler, ThreadThatEndsIsStoppedInOrderAndFreed) {
    FormMainTest t;
    auto* sampler = new FakeSampler;
    // Taken before the stop, because the sampler is freed in it and only this shared log can be
    // read afterwards.
    const auto log = sampler->log;
    std::unique_ptr<app::ISampler> slot(sampler);
    t.form->StopSampler(slot);
    EXPECT_EQ(slot, nullptr);
    EXPECT_TRUE(log->destroyed);
    // The list is exact, so a thread that ended must not be detached as well.
    EXPECT_EQ(log->steps, (std::vector<std::string>{"handler removed", "suspend", "terminate", "wait"}));
}

TEST(StopSampler, ThreadThatNeverEndsIsDetachedAfterTheLimit) {
    FormMainTest t;
    auto* sampler = new FakeSampler;
    sampler->endsOnTerminate = false;
    const auto log = sampler->log;
    std::unique_ptr<app::ISampler> slot(sampler);
    // A call queued for the main thread (a worker's last interval) runs during the wait.
    bool queuedCallRan = false;
    // The lambda refers to a local variable, which is fine here because the call runs inside
    // StopSampler, before the test returns.
    t.machine.dispatcher.Post([&] { queuedCallRan = true; });
    t.form->StopSampler(slot);
    EXPECT_EQ(slot, nullptr);
    EXPECT_TRUE(log->destroyed);
    // The full limit was used up before the thread was given up.
    EXPECT_EQ(log->waitedMs, app::kSamplerStopTimeoutMs);
    EXPECT_EQ(log->steps.back(), "detach");
    EXPECT_TRUE(queuedCallRan);
}

TEST(StopSampler, FailingQueuedCallDuringTheWaitDoesNotCutTheStopShort) {
    FormMainTest t;
    auto* sampler = new FakeSampler;
    sampler->endsOnTerminate = false;
    const auto log = sampler->log;
    std::unique_ptr<app::ISampler> slot(sampler);
    bool laterCallRan = false;
    // The exception of the first queued call must stop neither the wait nor the second call, which
    // is why another one is posted behind it.
    t.machine.dispatcher.Post([] { throw std::runtime_error("interval handler failed"); });
    t.machine.dispatcher.Post([&] { laterCallRan = true; });
    t.form->StopSampler(slot);
    EXPECT_EQ(slot, nullptr);
    EXPECT_TRUE(log->destroyed);
    EXPECT_EQ(log->steps.back(), "detach");
    EXPECT_TRUE(laterCallRan);
}

TEST(StopSampler, FailingStepSkipsTheRestAndKeepsTheThread) {
    FormMainTest t;
    auto* sampler = new FakeSampler;
    sampler->terminateThrows = true;
    const auto log = sampler->log;
    std::unique_ptr<app::ISampler> slot(sampler);
    t.form->StopSampler(slot);
    // After a failed step the slot keeps its sampler, so a later stop can try again. Neither
    // "wait" nor "detach" is reached.
    EXPECT_EQ(slot.get(), sampler);
    EXPECT_FALSE(log->destroyed);
    EXPECT_EQ(log->steps, (std::vector<std::string>{"handler removed", "suspend", "terminate"}));
}

TEST(StopSampler, CloseStopsBothSamplersEvenWhenTheFirstFails) {
    FormMainTest t;
    auto* load = new FakeSampler;
    // The two samplers fail in different ways: this one throws and stays in its slot, the other
    // hangs, is detached and is freed.
    load->terminateThrows = true;
    auto* gpu = new FakeSampler;
    gpu->endsOnTerminate = false;
    const auto gpuLog = gpu->log;
    t.form->FSysProcMon.reset(load);
    t.form->FGPUPerfMon.reset(gpu);
    t.form->FormClose();
    EXPECT_EQ(t.form->SysProcMon(), load);
    EXPECT_EQ(t.form->GPUPerfMon(), nullptr);
    EXPECT_TRUE(gpuLog->destroyed);
    EXPECT_EQ(gpuLog->steps.back(), "detach");
}

TEST(StopSampler, DestroyStopsWhatIsLeftAndClosesTheSensorLibrary) {
    FormMainTest t;
    t.form->FormCreate();
    t.form->CPUData = {10, 20};
    t.form->GPUData = {5};
    auto* load = new FakeSampler;
    const auto log = load->log;
    t.form->FSysProcMon.reset(load);
    // Drops what FormCreate recorded, so that the list below holds only the calls made by
    // FormDestroy.
    t.form->calls.clear();
    t.form->FormDestroy();
    EXPECT_TRUE(log->destroyed);
    EXPECT_EQ(t.form->SysProcMon(), nullptr);
    EXPECT_TRUE(t.form->CPUData.empty());
    EXPECT_TRUE(t.form->GPUData.empty());
    EXPECT_EQ(t.form->calls, (std::vector<std::string>{"CloseSensorLibrary"}));
}

TEST(StopSampler, WindowGoingAwayLetsGoOfASamplerLeftBehind) {
    // Declared outside the block, since the form and its sampler are gone when the log is checked.
    std::shared_ptr<FakeSampler::Log> log;
    {
        FormMainTest t;
        auto* load = new FakeSampler;
        load->endsOnTerminate = false;
        load->terminateThrows = true;  // its stop failed earlier, so it is still there
        log = load->log;
        t.form->FSysProcMon.reset(load);
        t.form->FormClose();
        // FormClose has failed and left the sampler in place. Now terminate works again, but the
        // thread still does not end, so the form's own destruction has to detach it.
        load->terminateThrows = false;
    }
    EXPECT_TRUE(log->destroyed);
    EXPECT_EQ(log->steps.back(), "detach");
}

}  // namespace

/*
 * Answers processor questions on a Linux x86 host by asking the CPU and the scheduler directly.
 * LinuxHost builds a fake platform, fills in the basic system facts and puts its own processor
 * object into the Platform it hands out. Pinning is a bracket: Pin takes a process-wide lock and
 * saves the thread's affinity, CPUID runs in between, and Unpin, on the same thread, restores the
 * mask and frees the lock.
 */
#include "platform/linux/linux_processor.h"

#ifdef QUILLON_LINUX_PROCESSOR

#include <cpuid.h>
#include <time.h>
#include <unistd.h>
#include <x86intrin.h>

#include <mutex>

#include "core/log.h"

namespace platform::linux_host {
namespace {

constexpr std::uint32_t kPinnableProcessors = 32;  // as on Windows: one affinity word
constexpr std::uint64_t kNanosecondsPerTick = 100;
constexpr std::uint16_t kArchitectureX64 = 9, kArchitectureX86 = 0;

// The affinity mask is changed for the calling thread; one pin at a time across the process, as on
// Windows, so that two collectors never pin over each other.
std::recursive_mutex& PinLock() {
    static std::recursive_mutex lock;
    return lock;
}

std::uint32_t OnlineProcessors() {
    const long n = ::sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<std::uint32_t>(n) : 1;
}

}  // namespace

bool LinuxProcessor::CpuidSupported() {
    return __get_cpuid_max(0, nullptr) != 0;
}

void LinuxProcessor::Pin(std::uint32_t cpuIndex) {
    // The lock stays held on each return below, even when nothing was pinned, so an Unpin must
    // follow every Pin.
    PinLock().lock();
    changed_ = false;
    if (cpuIndex >= kPinnableProcessors) {
        return;
    }
    // With 8 processors online, index 9 falls back to processor 0.
    if (cpuIndex >= OnlineProcessors()) {
        cpuIndex = 0;
    }
    if (::sched_getaffinity(0, sizeof saved_, &saved_) != 0) {
        core::log::Warning("Processor: pinning", "sched_getaffinity failed; CPUID runs where it is");
        return;
    }
    // changed_ stays false here, so Unpin has no mask to put back.
    if (CPU_COUNT(&saved_) == 1 && CPU_ISSET(cpuIndex, &saved_)) {
        return;  // already that one processor
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpuIndex, &one);
    if (::sched_setaffinity(0, sizeof one, &one) != 0) {
        core::log::Warning("Processor: pinning",
                           "sched_setaffinity to processor " + std::to_string(cpuIndex) + " failed");
        return;
    }
    changed_ = true;
}

void LinuxProcessor::Unpin() {
    if (changed_ && ::sched_setaffinity(0, sizeof saved_, &saved_) != 0) {
        core::log::Warning("Processor: unpinning", "the former affinity could not be restored");
    }
    changed_ = false;
    PinLock().unlock();
}

CpuidRegs LinuxProcessor::Cpuid(std::uint32_t leaf, std::uint32_t subleaf) {
    unsigned a = 0, b = 0, c = 0, d = 0;
    __cpuid_count(leaf, subleaf, a, b, c, d);
    return {a, b, c, d};
}

std::uint64_t LinuxProcessor::PerformanceFrequency() {
    return 1'000'000'000 / kNanosecondsPerTick;
}

std::uint64_t LinuxProcessor::PerformanceCounter() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC_RAW, &now);
    // Seconds are widened before multiplying, so a 32-bit time_t cannot overflow; 2 s and 500 ns
    // give 20,000,005 ticks.
    return (static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000 +
            static_cast<std::uint64_t>(now.tv_nsec)) /
           kNanosecondsPerTick;
}

std::uint64_t LinuxProcessor::TimeStamp() {
    return __rdtsc();
}

LinuxHost::LinuxHost() : machine_(std::make_unique<fake::FakePlatform>()) {
    auto& os = machine_->os;
    os.systemInfo = SystemInfoRecord{};
    // Pointer size tells the build's architecture: a 32-bit build reports x86 even on a 64-bit
    // kernel.
    os.systemInfo.processorArchitecture = sizeof(void*) == 8 ? kArchitectureX64 : kArchitectureX86;
    os.systemInfo.numberOfProcessors = OnlineProcessors();
    os.systemInfo.pageSize = static_cast<std::uint32_t>(::sysconf(_SC_PAGESIZE));
}

Platform LinuxHost::Get() {
    Platform p = machine_->Get();
    // Points into this object, so the LinuxHost must outlive the returned Platform.
    p.processor = &processor_;
    return p;
}

}  // namespace platform::linux_host

#endif

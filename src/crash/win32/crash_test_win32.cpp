#include "crash/win32/crash_test_win32.h"

#include <windows.h>

#include <cstring>
#include <stdexcept>
#include <thread>

#include "platform/win32/proc_address.h"

namespace crash::win32 {
namespace {

volatile bool keepRecursing = true;

__declspec(noinline) int Recurse(int depth) {
    volatile char pad[4096];
    pad[0] = static_cast<char>(depth);
    if (keepRecursing) {
        return Recurse(depth + 1) + pad[0];
    }
    return pad[0];
}

}  // namespace

// Outside the anonymous namespace: with the class hierarchy open to other files the compiler cannot
// decide the call below must reach the derived class.
struct TAbstract {
    TAbstract();
    virtual ~TAbstract() = default;
    virtual void Work() = 0;
};

__declspec(noinline) void CallWork(TAbstract& object) {
    object.Work();
}

// Called through a pointer the compiler cannot see through, so the call is not devirtualised.
void (*volatile callWork)(TAbstract&) = &CallWork;

// During the base constructor the object is still abstract: the call reaches the pure function.
TAbstract::TAbstract() {
    callWork(*this);
}

struct TConcrete : TAbstract {
    void Work() override {}
};

void ProvokeCrash(TCrashTest kind) {
    switch (kind) {
        case TCrashTest::AccessViolation: {
            volatile int* volatile target = nullptr;
            *target = 42;
            break;
        }
        case TCrashTest::StackOverflow:
            Recurse(0);
            break;
        case TCrashTest::Terminate: {
            std::thread worker([] { throw std::runtime_error("a worker thread failed (test)"); });
            worker.join();
            break;
        }
        case TCrashTest::PureVirtualCall: {
            TConcrete object;
            object.Work();
            break;
        }
        case TCrashTest::InvalidParameter: {
            // The C runtime's checked copy, given a buffer too small for the text; taken from the
            // runtime library itself, as the import library may bind an emulation instead.
            using StrcpySFn = int(__cdecl*)(char*, std::size_t, const char*);
            for (const wchar_t* name : {L"msvcrt.dll", L"ucrtbase.dll"}) {
                if (const auto strcpyS =
                        platform::win32::ProcAddress<StrcpySFn>(GetModuleHandleW(name), "strcpy_s")) {
                    char small[2];
                    strcpyS(small, sizeof small, "too long for the buffer");
                }
            }
            break;
        }
        case TCrashTest::HandlerException:
            throw std::runtime_error("an event handler failed (test)");
    }
}

}  // namespace crash::win32

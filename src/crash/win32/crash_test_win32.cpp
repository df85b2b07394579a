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

struct TAbstract {
    TAbstract();
    virtual ~TAbstract() = default;
    virtual void Work() = 0;
};

__declspec(noinline) void CallWork(TAbstract& object) {
    object.Work();
}

// During the base constructor the object is still abstract: the call reaches the pure function.
TAbstract::TAbstract() {
    CallWork(*this);
}

struct TConcrete : TAbstract {
    void Work() override {}
};

}  // namespace

void ProvokeCrash(TCrashTest kind) {
    switch (kind) {
        case TCrashTest::AccessViolation: {
            int* volatile target = nullptr;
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
            // The C runtime's own checked copy, given a buffer too small for the text.
            using StrcpySFn = int(__cdecl*)(char*, std::size_t, const char*);
            HMODULE crt = GetModuleHandleW(L"ucrtbase.dll");
            if (crt == nullptr) {
                crt = GetModuleHandleW(L"msvcrt.dll");
            }
            if (const auto strcpyS = platform::win32::ProcAddress<StrcpySFn>(crt, "strcpy_s")) {
                char small[2];
                strcpyS(small, sizeof small, "too long for the buffer");
            }
            break;
        }
        case TCrashTest::HandlerException:
            throw std::runtime_error("an event handler failed (test)");
    }
}

}  // namespace crash::win32

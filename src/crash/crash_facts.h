#pragma once
// What the crash reporter knows about one unhandled error, gathered by the platform side and
// turned into the plain-text report by ComposeCrashReport. Plain data, no operating-system types.
#include <cstdint>
#include <string>
#include <vector>

namespace crash {

// Where the error was caught.
enum class TCrashKind {
    StructuredException,  // the unhandled-exception filter (access violation, stack overflow, ...)
    Terminate,            // std::terminate (an exception nobody caught, a noexcept violated, ...)
    PureVirtualCall,      // a pure virtual function called during construction or destruction
    InvalidParameter,     // the C runtime's invalid-parameter handler
    HandlerException,     // a C++ exception escaping an event handler of the window
};

struct TModuleInfo {
    std::string path;  // full path as the loader reports it
    std::uint64_t base = 0;
    std::uint64_t size = 0;
};

struct TStackFrame {
    std::uint64_t address = 0;  // instruction address of the frame
    std::string symbol;         // nearest symbol name, empty when none is known
    std::uint64_t symbolOffset = 0;
};

struct TCrashFacts {
    std::string time;  // local time, "yyyy-mm-dd hh:nn:ss"
    std::string programVersion;
    std::string windowsVersion;
    TCrashKind kind = TCrashKind::StructuredException;
    std::uint32_t exceptionCode = 0;
    std::uint64_t exceptionAddress = 0;
    // Text of a C++ exception (its what()) or of the runtime's complaint; empty when there is none.
    std::string message;
    std::uint32_t threadId = 0;
    std::vector<TStackFrame> stack;  // faulting thread, innermost first
    std::vector<TModuleInfo> modules;
    std::vector<std::string> logLines;  // last lines of the diagnostics log, oldest first
    std::string dumpFileName;           // the minidump beside the report; empty when none was written
};

// Exception codes the reporter uses for errors that are no structured exception, so that every
// dump carries an exception record. The C++ one is the code C++ runtimes raise for a throw.
inline constexpr std::uint32_t kCodeCppException = 0xE06D7363;
inline constexpr std::uint32_t kCodeTerminate = 0xE0515401;
inline constexpr std::uint32_t kCodePureVirtualCall = 0xE0515402;
inline constexpr std::uint32_t kCodeInvalidParameter = 0xE0515403;
inline constexpr std::uint32_t kCodeStackOverflow = 0xC00000FD;
inline constexpr std::uint32_t kCodeAccessViolation = 0xC0000005;

}  // namespace crash

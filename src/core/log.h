#pragma once
// Diagnostics log: where errors that the program swallows to keep going leave a trace.
// Off by default. The entry points switch it on (environment variable QUILLON_LOG=FILE or the
// switch --log FILE) by opening a file and, on Windows, adding a sink for OutputDebugString.
// Thread-safe: samplers and the main thread may write at the same time.
#include <functional>
#include <string>
#include <string_view>

namespace core::log {

enum class Level { Error, Warning, Info, Debug };

std::string_view LevelName(Level level);

// Receives every line that passes the level filter, already formatted without line break.
using Sink = std::function<void(Level level, std::string_view line)>;

// Appends to the file (UTF-8); false when it cannot be opened. Replaces an earlier file.
bool OpenFile(const std::string& utf8Path);
void AddSink(Sink sink);
// Lines above this level are dropped (default: Debug, everything once a destination exists).
void SetMaxLevel(Level level);
// Closes the file and removes the sinks: the log is off again.
void Reset();

// True when a line of this level would reach a file or sink; lets callers skip formatting.
bool Enabled(Level level);

// "where" names the operation (component and step), "what" says what happened.
void Write(Level level, std::string_view where, std::string_view what);
inline void Error(std::string_view where, std::string_view what) {
    Write(Level::Error, where, what);
}
inline void Warning(std::string_view where, std::string_view what) {
    Write(Level::Warning, where, what);
}
inline void Info(std::string_view where, std::string_view what) {
    Write(Level::Info, where, what);
}
inline void Debug(std::string_view where, std::string_view what) {
    Write(Level::Debug, where, what);
}

// Text of the exception being handled ("unknown exception" for a non-standard one). Only valid
// inside a catch block.
std::string CurrentExceptionText();
// For a catch (...) that keeps the program going: logs the exception being handled as a warning.
void Swallowed(std::string_view where);

}  // namespace core::log

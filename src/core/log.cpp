/*
 * Keeps one process-wide log state, a file stream plus a list of sinks, and sends each accepted
 * line to both. The functions that read or change this state take its mutex first, so a line is
 * written whole before another thread's line starts. Nothing is written until OpenFile succeeds or
 * AddSink is called, and Reset returns to that silent state. Swallowed goes through Enabled,
 * CurrentExceptionText and Write in turn.
 */
#include "core/log.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace core::log {
namespace {

struct LogState {
    std::mutex mutex;
    std::ofstream file;
    std::vector<Sink> sinks;
    Level maxLevel = Level::Debug;
    bool on = false;  // a file or a sink exists; read without the lock only as a hint
};

// The state is built on first use, and C++ guarantees that this happens once even with several
// threads, so other static initializers may log too.
LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

std::string_view LevelName(Level level) {
    switch (level) {
        case Level::Error:
            return "error";
        case Level::Warning:
            return "warning";
        case Level::Info:
            return "info";
        case Level::Debug:
            return "debug";
    }
    return "?";
}

bool OpenFile(const std::string& utf8Path) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.file.close();
    // close() sets the fail bit when no file was open. Clearing it, along with any earlier write
    // error, gives the new file a clean stream.
    state.file.clear();
    state.file.open(std::filesystem::u8path(utf8Path), std::ios::out | std::ios::app | std::ios::binary);
    // If the open fails, the log stays on only when sinks can still receive lines.
    state.on = state.file.is_open() || !state.sinks.empty();
    return state.file.is_open();
}

void AddSink(Sink sink) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.sinks.push_back(std::move(sink));
    state.on = true;
}

void SetMaxLevel(Level level) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.maxLevel = level;
}

void Reset() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.file.close();
    state.sinks.clear();
    state.maxLevel = Level::Debug;
    state.on = false;
}

bool Enabled(Level level) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // Levels are declared from most to least severe, so a smaller value passes: with a maximum of
    // Warning, Error and Warning pass while Info and Debug do not.
    return state.on && level <= state.maxLevel;
}

void Write(Level level, std::string_view where, std::string_view what) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.on || level > state.maxLevel) {
        return;
    }
    std::string line;
    // The 16 extra bytes cover the longest level name (7) and two ": " separators (4).
    line.reserve(where.size() + what.size() + 16);
    line.append(LevelName(level)).append(": ").append(where).append(": ").append(what);
    if (state.file.is_open()) {
        state.file << line << '\n';
        state.file.flush();  // a crash right after must not lose the line
    }
    // Sinks run in the order they were added and with the mutex held. A sink must not call back
    // into the log, because std::mutex cannot be locked twice by one thread.
    for (const auto& sink : state.sinks) {
        try {
            sink(level, line);
        } catch (...) {
            // A failing sink must not take the caller down; the file (if any) has the line.
        }
    }
}

std::string CurrentExceptionText() {
    const auto error = std::current_exception();
    if (!error) {
        return "no exception";
    }
    try {
        // Rethrowing is how the type of a captured exception is found out; the handlers below
        // catch it again at once.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

void Swallowed(std::string_view where) {
    // Checked first so that a disabled log costs no formatting. Write checks again, since the
    // settings may change between the two calls.
    if (Enabled(Level::Warning)) {
        Write(Level::Warning, where, "ignored error: " + CurrentExceptionText());
    }
}

}  // namespace core::log

#pragma once
// Keeps the last lines of the diagnostics log in memory for the crash report, also while no log
// file is open. Lines are taken without blocking: a crash inside the log's own lock must not
// stop the report.
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace crash {

class TLogTail {
  public:
    explicit TLogTail(std::size_t capacity = 40) : capacity_(capacity) {}

    void Add(std::string_view line);
    // Oldest first; empty when the lines cannot be had without waiting.
    std::vector<std::string> TryLines() const;

  private:
    std::size_t capacity_;
    mutable std::mutex mutex_;
    std::deque<std::string> lines_;
};

// Adds a sink to the diagnostics log that feeds `tail` (which must outlive the log's use).
void AttachToLog(TLogTail& tail);

}  // namespace crash

/*
 * Finds the log file's name in the command line or a given environment value and opens that file.
 * StartFromSwitchOrEnvironment chains the steps, and the arguments lose their switch pairs even if
 * opening fails.
 */
#include "core/log_switch.h"

#include <utility>

#include "core/log.h"
#include "core/text.h"

namespace core::log {

std::optional<std::string> TakeLogSwitch(std::vector<std::string>& arguments) {
    std::optional<std::string> file;
    std::vector<std::string> rest;
    rest.reserve(arguments.size());
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // The next argument is taken as the file whatever it looks like. {"a", "--LOG", "x.txt",
        // "b"} becomes {"a", "b"} and yields "x.txt"; a later pair overwrites the file.
        if (SameText(arguments[i], kLogSwitch) && i + 1 < arguments.size()) {
            file = std::move(arguments[++i]);
        } else {
            rest.push_back(std::move(arguments[i]));
        }
    }
    arguments = std::move(rest);
    return file;
}

std::optional<std::string> ChooseLogFile(const std::optional<std::string>& switchFile,
                                         const std::optional<std::string>& environmentValue) {
    for (const auto* candidate : {&switchFile, &environmentValue}) {
        if (*candidate && !(*candidate)->empty()) {
            return *candidate;
        }
    }
    return std::nullopt;
}

StartResult StartFromSwitchOrEnvironment(std::vector<std::string>& arguments,
                                         const std::optional<std::string>& environmentValue) {
    StartResult result;
    result.file = ChooseLogFile(TakeLogSwitch(arguments), environmentValue);
    // OpenFile runs only when a name was found, so without one an already open log file is left
    // alone.
    result.opened = result.file && OpenFile(*result.file);
    return result;
}

}  // namespace core::log

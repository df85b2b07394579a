/*
 * Joins the four version numbers into display text with a single dot.
 */
#include "app/version_label.h"

namespace app {

std::string VersionNumberText(const platform::FileVersion& v) {
    return std::to_string(v.major) + "." + std::to_string(v.minor) + std::to_string(v.build) +
           std::to_string(v.revision);
}

}  // namespace app

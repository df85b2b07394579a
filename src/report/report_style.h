#pragma once
// The report's style sheet: one rule per block, each property on its own line.
#include "report/html_lines.h"

namespace report {

// Writes the rules between <style> and </style>; selectors at `level`, properties one level deeper.
void WriteStyleSheet(THtmlLines& out, int level);

}  // namespace report

// The HTML report link. Placeholder until the report writer exists.
#include "app/form_main.h"

namespace app {

void TFormMain::LabelReportClick(ui::TControl& /*sender*/) {}

}  // namespace app

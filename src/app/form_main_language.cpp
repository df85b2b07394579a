// Language of the window: applying a language file, the language menu and the translation
// components. Placeholder until the translation components exist: nothing is translated yet.
#include "app/form_main.h"

namespace app {

void TFormMain::CreateLanguageComponents() {}

void TFormMain::SetLanguage(const std::string& /*code*/) {}

void TFormMain::LabelLanguageClick(ui::TControl& /*sender*/) {}

}  // namespace app

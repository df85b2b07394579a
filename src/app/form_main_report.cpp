// The HTML report link: builds the report of what the pages show, writes it below the data folder and
// shows it selected in Explorer. A folder or file that cannot be written is reported with its path.
#include "app/form_main.h"
#include "core/log.h"
#include "report/html_report.h"
#include "report/report_writer.h"

namespace app {

// The click handler runs the whole export in sequence: one time stamp feeds both the file name and
// the model, the folder is created before the model is built, and the outcome travels in a single
// TWriteResult. A folder or file failure ends in the error dialog. After a successful write, a
// failed Explorer start is only logged, because the report itself already exists.
void TFormMain::LabelReportClick(ui::TControl& /*sender*/) {
    const core::DateTime now = platform_.clock != nullptr ? platform_.clock->LocalNow() : core::DateTime{};
    const std::string name = report::ReportFileName(now);
    const std::string folder = report::ReportFolder(AppDataDir);

    report::TWriteResult written;
    if (platform_.files == nullptr) {
        written = {report::TWriteFailure::wfFolder, folder};
    } else if (!platform_.files->CreateDirectories(folder.substr(0, folder.size() - 1))) {
        written = {report::TWriteFailure::wfFolder, folder.substr(0, folder.size() - 1)};
    } else {
        // Built only once the folder exists, because BuildReportModel rescans the drives and
        // refills pages, which would be wasted work if nothing could be saved.
        const std::string document = report::GenerateHtmlReport(BuildReportModel(now));
        written = report::WriteReportFile(*platform_.files, folder, name, document);
    }
    if (written.Failure != report::TWriteFailure::wfNone) {
        core::log::Error("report", "cannot write " + written.Path);
        AdvMetroTaskDialogError->Instruction =
            ReportCaption("WriteFailed", "Der Bericht konnte nicht gespeichert werden.");
        AdvMetroTaskDialogError->Content = written.Path;
        // Two footers cover all failures: wfFolder gets the folder text, and anything else that is
        // not wfNone gets the file text.
        AdvMetroTaskDialogError->Footer = ReportCaption(
            written.Failure == report::TWriteFailure::wfFolder ? "WriteFailedFolder" : "WriteFailedFile",
            written.Failure == report::TWriteFailure::wfFolder
                ? "Der Ordner kann nicht angelegt werden."
                : "Die Datei kann nicht geschrieben werden (schreibgeschützt oder in Gebrauch?).");
        AdvMetroTaskDialogError->Execute(Host());
        return;
    }
    if (platform_.processes == nullptr || platform_.environment == nullptr ||
        !report::ShowInExplorer(*platform_.processes, *platform_.environment, written.Path)) {
        core::log::Warning("report", "Explorer could not be started for " + written.Path);
        return;
    }
    core::log::Info("report", "written and shown in Explorer: " + written.Path);
}

}  // namespace app

#pragma once
// HTTP without a network: requests are recorded and stay pending until the test completes them.
// A completion writes the file body (for file transfers) and runs the handler, as the real client
// would on the main thread.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/http.h"

namespace platform::fake {

class FakeHttp : public IHttp {
  public:
    struct Transfer {
        HttpRequest request;
        bool toFile = false;
        std::string targetPath;
        std::size_t maxBytes = 0;
        HttpDone done;
        bool aborted = false;
        bool completed = false;
    };

    // Where file transfers write; set by the fake platform.
    IFileSystem* files = nullptr;
    std::vector<std::shared_ptr<Transfer>> transfers;

    std::unique_ptr<IHttpTransfer> GetText(const HttpRequest& request, std::size_t maxBytes,
                                           HttpDone done) override;
    std::unique_ptr<IHttpTransfer> GetFile(const HttpRequest& request, const std::string& targetPath,
                                           HttpDone done) override;

    // Completes transfer `index`: a file transfer first writes `fileBytes` (when given) to its target.
    // Returns false when the transfer was aborted or completed before (the handler does not run).
    bool Complete(std::size_t index, HttpResult result, std::optional<std::string> fileBytes = std::nullopt);
    // The transfer that is still running, if any (the last one started).
    Transfer* Pending();
};

}  // namespace platform::fake

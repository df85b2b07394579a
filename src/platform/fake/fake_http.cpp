/*
 * Records each request as a shared Transfer and gives the caller a handle that can abort it; the
 * outcome arrives later through Complete. The record is owned by both the transfers list and the
 * handle, so it can still be inspected after the handle is gone. A transfer ends once, either
 * aborted or completed.
 */
#include "platform/fake/fake_http.h"

namespace platform::fake {
namespace {

class Handle : public IHttpTransfer {
  public:
    explicit Handle(std::shared_ptr<FakeHttp::Transfer> transfer) : transfer_(std::move(transfer)) {}
    // Dropping the handle aborts a pending transfer, so a caller has to keep it until the handler
    // has run.
    ~Handle() override { Abort(); }
    void Abort() override {
        if (!transfer_->completed) {
            transfer_->aborted = true;
        }
    }

  private:
    std::shared_ptr<FakeHttp::Transfer> transfer_;
};

}  // namespace

std::unique_ptr<IHttpTransfer> FakeHttp::GetText(const HttpRequest& request, std::size_t maxBytes,
                                                 HttpDone done) {
    auto transfer = std::make_shared<Transfer>();
    transfer->request = request;
    transfer->maxBytes = maxBytes;
    transfer->done = std::move(done);
    transfers.push_back(transfer);
    return std::make_unique<Handle>(transfer);
}

std::unique_ptr<IHttpTransfer> FakeHttp::GetFile(const HttpRequest& request, const std::string& targetPath,
                                                 HttpDone done) {
    auto transfer = std::make_shared<Transfer>();
    transfer->request = request;
    transfer->toFile = true;
    transfer->targetPath = targetPath;
    transfer->done = std::move(done);
    transfers.push_back(transfer);
    return std::make_unique<Handle>(transfer);
}

bool FakeHttp::Complete(std::size_t index, HttpResult result, std::optional<std::string> fileBytes) {
    if (index >= transfers.size()) {
        return false;
    }
    const std::shared_ptr<Transfer> transfer = transfers[index];
    if (transfer->aborted || transfer->completed) {
        return false;
    }
    // Set before the handler runs: a handler that destroys its own handle then leaves the transfer
    // completed, not aborted.
    transfer->completed = true;
    if (transfer->toFile && fileBytes && files != nullptr) {
        files->WriteFile(transfer->targetPath, *fileBytes);
        result.bytes = fileBytes->size();
    }
    // The handler may start further requests and so grow the list; the local pointer and this copy
    // stay valid meanwhile.
    HttpDone done = transfer->done;
    done(result);
    return true;
}

FakeHttp::Transfer* FakeHttp::Pending() {
    for (auto it = transfers.rbegin(); it != transfers.rend(); ++it) {
        if (!(*it)->aborted && !(*it)->completed) {
            return it->get();
        }
    }
    return nullptr;
}

}  // namespace platform::fake

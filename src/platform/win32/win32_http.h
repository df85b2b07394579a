#pragma once
// HTTPS transfers with WinHTTP. Each transfer runs the blocking WinHTTP calls on its own worker
// thread and hands the result to the main thread through the dispatcher, so the window never
// waits for the network.
#include "platform/dispatcher.h"
#include "platform/http.h"

namespace platform::win32 {

class Win32Http : public IHttp {
  public:
    // The dispatcher must outlive every transfer object (not the workers: an aborted worker never
    // touches it again).
    explicit Win32Http(IDispatcher& dispatcher) : dispatcher_(dispatcher) {}

    std::unique_ptr<IHttpTransfer> GetText(const HttpRequest& request, std::size_t maxBytes,
                                           HttpDone done) override;
    std::unique_ptr<IHttpTransfer> GetFile(const HttpRequest& request, const std::string& targetPath,
                                           HttpDone done) override;

  private:
    IDispatcher& dispatcher_;
};

}  // namespace platform::win32

#pragma once
// HTTPS transfers, asynchronous: a request returns at once and its completion handler runs later
// on the main thread (through the dispatcher), so the window never waits for the network.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

struct HttpRequest {
    std::string url;  // "https://host[:port]/path"; other schemes are refused
    std::string userAgent;
    std::string referer;
    std::string acceptTypes = "*/*";
    bool noCache = true;  // ask caches on the way for a fresh copy
    // Basic authentication when a user name is given. Never logged.
    std::string userName;
    std::string password;
};

struct HttpResult {
    bool ok = false;          // a complete 2xx response arrived
    int status = 0;           // HTTP status code; 0 when no response came
    std::string error;        // what went wrong, for the diagnostics log
    std::string body;         // text transfers: the body (8-bit, as received)
    std::uint64_t bytes = 0;  // body bytes received (file transfers: bytes written)
};

using HttpDone = std::function<void(const HttpResult& result)>;

// One running transfer. Destroying it aborts the transfer; the handler is not called afterwards.
class IHttpTransfer {
  public:
    virtual ~IHttpTransfer() = default;
    // Stops the transfer; the handler is not called any more.
    virtual void Abort() = 0;
};

class IHttp {
  public:
    virtual ~IHttp() = default;
    // GET into memory; a body longer than maxBytes fails the transfer.
    virtual std::unique_ptr<IHttpTransfer> GetText(const HttpRequest& request, std::size_t maxBytes,
                                                   HttpDone done) = 0;
    // GET into a file (created or replaced). After a failure the file holds what arrived.
    virtual std::unique_ptr<IHttpTransfer> GetFile(const HttpRequest& request, const std::string& targetPath,
                                                   HttpDone done) = 0;
};

}  // namespace platform

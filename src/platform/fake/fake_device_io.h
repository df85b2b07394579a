#pragma once
// In-memory devices: each device name answers the allowed control requests from stored bytes, keyed by
// the request's name (platform/device_requests.h). A request without stored bytes fails as not
// supported; a request off the allow-list fails and is counted, so tests can prove none is sent.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/text.h"
#include "platform/device_io.h"
#include "platform/device_requests.h"

namespace platform::fake {

struct FakeDeviceData {
    bool readWrite = true;
    std::map<std::string, std::vector<std::uint8_t>> answers;  // by request name
};

class FakeDeviceIo : public IDeviceIo {
  public:
    // By device name as opened ("\\.\PhysicalDrive0"), compared without regard to case.
    std::map<std::string, FakeDeviceData> devices;
    // Interface paths in the order the system lists them, each with the device name it opens.
    std::vector<std::pair<std::string, std::string>> interfaces;
    // Every request sent, by name, and the requests refused by the allow-list.
    std::vector<std::string> sent;
    int refused = 0;

    std::unique_ptr<IDevice> Open(std::string_view name) override {
        std::string target(name);
        for (const auto& [path, device] : interfaces) {
            if (core::SameText(path, name)) {
                target = device;
            }
        }
        for (auto& [deviceName, data] : devices) {
            if (core::SameText(deviceName, target)) {
                return std::make_unique<Device>(*this, data);
            }
        }
        return nullptr;
    }

    std::vector<std::string> DiskInterfaces(std::size_t limit) override {
        std::vector<std::string> paths;
        for (const auto& entry : interfaces) {
            if (paths.size() >= limit) {
                break;
            }
            paths.push_back(entry.first);
        }
        return paths;
    }

  private:
    class Device : public IDevice {
      public:
        Device(FakeDeviceIo& owner, FakeDeviceData& data) : owner_(owner), data_(data) {}
        bool ReadWrite() const override { return data_.readWrite; }
        DeviceAnswer Control(std::uint32_t code, std::span<const std::uint8_t> in,
                             std::size_t outSize) override {
            const std::string name = ioctl::RequestName(code, in);
            if (name.empty()) {
                ++owner_.refused;
                return {false, {}, kErrorRequestRefused};
            }
            owner_.sent.push_back(name);
            const auto it = data_.answers.find(name);
            if (it == data_.answers.end()) {
                return {false, {}, kErrorNotSupported};
            }
            DeviceAnswer answer{true, it->second, 0};
            answer.out.resize(std::min(answer.out.size(), outSize));
            return answer;
        }

      private:
        FakeDeviceIo& owner_;
        FakeDeviceData& data_;
    };
};

}  // namespace platform::fake

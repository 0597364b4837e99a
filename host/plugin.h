#pragma once
// The loaded plug-in library and one instance of it, used only through the binary interface.
#include <memory>
#include <stdexcept>
#include <string>

#include "base/os/modules.h"
#include "host_object.h"
#include "plugin_abi/host_abi.h"

namespace zelkohost {

struct HostError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class PluginLibrary {
 public:
  // Throws HostError with a readable message when the file or its export is missing.
  explicit PluginLibrary(const std::u16string& path);
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  zelko::TZelkoPlug* Create(TestHost& host, int32_t tag) const;

 private:
  zelko::platform::ModuleHandle Module = nullptr;
  zelko::CreatePlugInstanceFn CreateFn = nullptr;
};

// An instance, released when it goes out of scope.
class Instance {
 public:
  Instance(const PluginLibrary& lib, TestHost& host, int32_t tag);
  ~Instance();
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  zelko::TZelkoPlug* Raw() const { return Plug; }
  int32_t Request(int32_t id, zelko::HostInt index = 0, zelko::HostInt value = 0) const;
  int32_t Apply(int32_t index, int32_t value, int32_t flags) const;
  std::string Name(int32_t index) const;
  void Render(const float* src, float* dst, int32_t frames) const;
  std::vector<uint8_t> SaveState() const;
  void LoadState(const std::vector<uint8_t>& bytes) const;

 private:
  zelko::TZelkoPlug* Plug;
};

// The default plug-in: the one beside the host program.
std::u16string DefaultPluginPath();

}  // namespace zelkohost

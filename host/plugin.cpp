/*
 * Loads the plug-in library, creates instances through its exported function and forwards calls
 * through each instance's function table. Construction throws unless library, export and instance
 * are there, so the later calls go through unchecked. A PluginLibrary must outlive its instances,
 * whose code, release included, lies in the loaded module.
 */
#include "plugin.h"

#include <cstring>

#include "base/text.h"
#include "platform/com_stream.h"

namespace zelkohost {

using zelko::Utf16ToUtf8;

std::u16string DefaultPluginPath() {
  namespace p = zelko::platform;
  return p::FolderOf(p::ExecutablePath()) + p::LibraryFileName(u"ZelkoPlug");
}

PluginLibrary::PluginLibrary(const std::u16string& path) {
  namespace p = zelko::platform;
  if (!p::FileExists(path)) throw HostError("plug-in not found: " + Utf16ToUtf8(path));
  Module = p::LoadModule(path);
  if (!Module) throw HostError("cannot load the plug-in library: " + Utf16ToUtf8(path));
  CreateFn = reinterpret_cast<zelko::CreatePlugInstanceFn>(p::ModuleSymbol(Module, "CreatePlugInstance"));
  if (!CreateFn) {
    // A constructor that throws gets no destructor call, so the module is unloaded by hand.
    p::UnloadModule(Module);
    throw HostError("not a plug-in (no CreatePlugInstance export): " + Utf16ToUtf8(path));
  }
}

PluginLibrary::~PluginLibrary() { zelko::platform::UnloadModule(Module); }

zelko::TZelkoPlug* PluginLibrary::Create(TestHost& host, int32_t tag) const {
  zelko::TZelkoPlug* plug = CreateFn(host.Object(), tag);
  // Ops is tested as well because every Instance call, even the destructor's, goes through it.
  if (!plug || !plug->Ops) throw HostError("CreatePlugInstance returned no instance");
  return plug;
}

Instance::Instance(const PluginLibrary& lib, TestHost& host, int32_t tag) : Plug(lib.Create(host, tag)) {}

Instance::~Instance() { Plug->Ops->ReleaseInstance(Plug); }

int32_t Instance::Request(int32_t id, zelko::HostInt index, zelko::HostInt value) const {
  return Plug->Ops->HandleRequest(Plug, id, index, value);
}

int32_t Instance::Apply(int32_t index, int32_t value, int32_t flags) const {
  return Plug->Ops->ApplyParam(Plug, index, value, flags);
}

std::string Instance::Name(int32_t index) const {
  char buf[256];
  // If the plug-in writes nothing, the zeroed buffer yields an empty name; the forced last zero
  // ends a name that fills it.
  std::memset(buf, 0, sizeof buf);
  Plug->Ops->QueryName(Plug, 0, index, 0, buf);
  buf[sizeof buf - 1] = 0;
  return buf;
}

void Instance::Render(const float* src, float* dst, int32_t frames) const {
  Plug->Ops->RenderEffect(Plug, src, dst, frames);
}

std::vector<uint8_t> Instance::SaveState() const {
  zelko::IStreamShape* s = zelko::platform::CreateMemoryStream({});
  if (!s) throw HostError("cannot create a memory stream");
  // The last argument gives the direction: 1 writes the state to the stream, 0 in LoadState reads
  // it.
  Plug->Ops->TransferState(Plug, s, 1);
  std::vector<uint8_t> bytes = zelko::platform::MemoryStreamBytes(s);
  s->Ops->Release(s);
  return bytes;
}

// Reports nothing about a refused block; a caller finds out by saving the state again and
// comparing.
void Instance::LoadState(const std::vector<uint8_t>& bytes) const {
  zelko::IStreamShape* s = zelko::platform::CreateMemoryStream(bytes);
  if (!s) throw HostError("cannot create a memory stream");
  Plug->Ops->TransferState(Plug, s, 0);
  s->Ops->Release(s);
}

}  // namespace zelkohost

#pragma once
// TZelkoPlugBase: the framework object between the bare host record and the filter. It binds
// the shared application object to the host, keeps the list of live instances, answers the
// framework's requests and routes hint and progress texts.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "editor_host/editor_owner.h"
#include "platform/lock.h"
#include "plugin/path_manager.h"
#include "plugin/rate_constants.h"
#include "plugin_abi/host_abi.h"
#include "vcl/component.h"

namespace zelko {

class TZelkoPlugBase;

// Registered side inputs (Kind 0) or outputs (Kind 1) of one instance.
class TRegisteredSideIOList {
 public:
  TRegisteredSideIOList(TZelkoPlugBase* owner, int kind);
  void Add(int32_t id, int32_t value);
  // Announces every entry to the host again; the host is called after the lock is released.
  void Reannounce();
  int RequestId() const { return Request; }

 private:
  TZelkoPlugBase* Owner;
  int Kind;
  int Request;
  platform::TLock Lock;
  std::vector<std::pair<int32_t, int32_t>> Entries;
};

// Process-wide part, one per loaded library.
struct TPlugHelper {
  WindowHandle MainFormHandle = nullptr;
  std::vector<TZelkoPlugBase*> PlugList;  // live instances, creation order
};

TPlugHelper* PlugHelper();

class TZelkoPlugBase : public TEditorOwner {
 public:
  TZelkoPlugBase(THostObject* host, int32_t tag);
  virtual ~TZelkoPlugBase();
  TZelkoPlugBase(const TZelkoPlugBase&) = delete;
  TZelkoPlugBase& operator=(const TZelkoPlugBase&) = delete;

  // The record handed to the host.
  TZelkoPlug* Interface() { return &Iface; }
  static TZelkoPlugBase* FromInterface(TZelkoPlug* plug) { return plug ? plug->Owner : nullptr; }

  // Host table operations (slots 1 to 7); the boundary in operation_table.cpp calls these.
  virtual int32_t HandleRequest(int32_t id, HostInt index, HostInt value);
  virtual void IdleTick() {}
  virtual void TransferState(IStreamShape* stream, bool save) {}
  virtual void QueryName(int32_t section, int32_t index, int32_t value, char* name) {}
  virtual int32_t HandleEvent(int32_t eventId, int32_t eventValue, int32_t flags);
  virtual int32_t ApplyParam(int32_t index, int32_t value, int32_t recFlags) { return value; }
  virtual void RenderEffect(const float* src, float* dst, int32_t length) {}

  // Framework operations.
  virtual void PlugDestroying(TZelkoPlugBase* plug, bool isFirst) {}
  virtual std::u16string GetPlugFolder();

  // The editor's owner, over the host: the form and window, hints through the host's hint
  // bar, the host's menu entries through its requests, a user's change notified and applied.
  vcl::TComponent* EditorRoot() const override { return EditorForm.get(); }
  WindowHandle EditorWindow() const override { return Iface.EditorWindow; }
  void SendHintText(const std::u16string& value, const std::u16string& prefix) override;
  void ShowParamHint(int32_t index, int32_t value) override { ApplyParam(index, value, PF_Hint); }
  bool HostMenuEntry(int32_t index, int32_t entry, std::u16string& name, uint32_t& flags) override;
  void HostMenuEntryChosen(int32_t index, int32_t entry) override { HostRequest(HR_ChooseParamEntry, index, entry); }
  void ParamChangedByUser(int32_t index, int32_t value) override;

  void ShowProgressText(const std::u16string& text, const std::u16string& prefix);
  void ShowProgress(int position, int total);

  HostInt HostRequest(int32_t id, HostInt index, HostInt value);
  void NotifyParamChange(int32_t index, int32_t value);
  int32_t InstanceTag() const { return Iface.InstanceTag; }
  THostObject* Host() const { return Iface.HostObject; }

  std::unique_ptr<vcl::TComponent> EditorForm;
  std::unique_ptr<TAudioRenderer> AudioRenderer;
  void* TempBuffer = nullptr;
  int32_t TempBufferSize = 0;
  int32_t EventValue1 = 0;
  std::u16string HostString;
  bool ImageTaken = false;
  std::unique_ptr<TPathManagerWrapper> PathManager;
  std::unique_ptr<TRegisteredSideIOList> SideInputs;
  std::unique_ptr<TRegisteredSideIOList> SideOutputs;

 protected:
  TZelkoPlug Iface{};
};

// The per-thread progress hook and text that long operations feed.
void ShowThreadProgress(int position, int total);
void SetThreadProgressText(const std::u16string& text);
TZelkoPlugBase* ThreadProgressOwner();

// Module start and end: before the first and after the last instance.
void LibraryStart(const void* moduleAddress);
void LibraryEnd();
const std::u16string& ProgramPath();

}  // namespace zelko

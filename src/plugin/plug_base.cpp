#include "plugin/plug_base.h"

#include <algorithm>
#include <cstdlib>

#include "base/os/modules.h"
#include "base/text.h"
#include "editor_host/editor_services.h"
#include "platform/stack.h"
#include "plugin/deferred_reports.h"
#include "plugin/editor_requests.h"
#include "plugin/exception_report.h"
#include "vcl/application.h"

namespace zelko {
namespace {

TPlugHelper* gHelper = nullptr;

// A function-local object: the module's start may run before this file's globals exist.
std::u16string& ProgramPathRef() {
  static std::u16string path;
  return path;
}

thread_local TZelkoPlugBase* tProgressOwner = nullptr;
thread_local std::u16string tProgressText;

void AppIdle(vcl::TObject*, bool&) {
  DeliverDeferredReports();
  if (gHelper && !gHelper->PlugList.empty()) gHelper->PlugList.front()->HostRequest(HR_AppIdle, 0, 0);
}

WindowHandle GetMainFormHandle() { return gHelper ? gHelper->MainFormHandle : nullptr; }

}  // namespace

TPlugHelper* PlugHelper() { return gHelper; }
const std::u16string& ProgramPath() { return ProgramPathRef(); }

void LibraryStart(const void* moduleAddress) {
  if (gHelper) return;
  // The runtime is multi-threaded and allocates with at least 16-byte alignment for SSE data
  // on its own (aligned types use aligned new); numbers format with "." through text.h.
  ProgramPathRef() = platform::FolderOf(platform::ModulePathOf(moduleAddress));
  // The first stack capture may load the unwinder: here, not inside a throw on the audio
  // thread.
  void* frame;
  platform::CaptureStackFrames(0, 1, &frame);
  gHelper = new TPlugHelper;
  vcl::Application().OnIdle = AppIdle;
}

void LibraryEnd() {
  auto& app = vcl::Application();
  app.OnIdle = nullptr;
  app.Handle = nullptr;
  app.OnGetMainFormHandle = nullptr;
  app.OnHint = nullptr;
  delete gHelper;
  gHelper = nullptr;
  ProgramPathRef().clear();
}

TRegisteredSideIOList::TRegisteredSideIOList(TZelkoPlugBase* owner, int kind)
    : Owner(owner),
      Kind(kind),
      Request(kind == 0   ? HR_SideInput
              : kind == 1 ? HR_SideOutput
                          : -1) {}

void TRegisteredSideIOList::Add(int32_t id, int32_t value) {
  std::lock_guard<platform::TLock> g(Lock);
  Entries.emplace_back(id, value);
}

void TRegisteredSideIOList::Reannounce() {
  std::vector<int32_t> ids;
  {
    std::lock_guard<platform::TLock> g(Lock);
    for (const auto& e : Entries) ids.push_back(e.first);
  }
  if (Request < 0) return;
  for (int32_t id : ids) Owner->HostRequest(Request, id, 1);
}

TZelkoPlugBase::TZelkoPlugBase(THostObject* host, int32_t tag) {
  Iface.Owner = this;
  // The latest instance reports the application's exceptions.
  vcl::Application().OnException = [this](const std::exception& e) { ReportException(this, e); };
  Iface.InstanceTag = tag;
  Iface.HostObject = host;
  HostRequest(HR_Hello, 0, 0);
  // The process-wide state exists before the first instance joins its list.
  if (!gHelper) LibraryStart(reinterpret_cast<const void*>(&LibraryStart));
  gHelper->PlugList.push_back(this);
  vcl::Application().HookMessageLoop();
  // The host's windows stand in for the application's own; hints are tracked by the editor
  // services, so the forms layer's idle-time tracking stays off.
  auto& app = vcl::Application();
  app.MainFormOnTaskBar = true;
  gHelper->MainFormHandle = reinterpret_cast<WindowHandle>(HostRequest(HR_MainWindow, 0, 0));
  app.OnGetMainFormHandle = GetMainFormHandle;
  app.OnHint = AppHint;
  app.Handle = host ? host->HostAppWindow : nullptr;
  vcl::FormsIdleHintTracking = false;
  // The newest instance shows the thread's progress.
  AudioRenderer = std::make_unique<TAudioRenderer>(44100);
  tProgressOwner = this;
  // The host's path manager and text are asked for once and kept.
  PathManager =
      std::make_unique<TPathManagerWrapper>(reinterpret_cast<THostPathManager*>(HostRequest(HR_PathManager, 0, 0)));
  if (const char* s = reinterpret_cast<const char*>(HostRequest(HR_HostString, 0, 0))) HostString = Utf8ToUtf16(s);
  // This system registers no side inputs or outputs; the lists answer the re-announce request.
  KeepEditorTick = false;
  SideInputs = std::make_unique<TRegisteredSideIOList>(this, 0);
  SideOutputs = std::make_unique<TRegisteredSideIOList>(this, 1);
  HintsOn = true;
}

TZelkoPlugBase::~TZelkoPlugBase() {
  // Leave the shown editors and the ticker first, so that nothing reaches this instance any more.
  ReleaseEditorServices(this);
  // The progress display passes to the first remaining instance.
  auto& plugs = gHelper->PlugList;
  plugs.erase(std::remove(plugs.begin(), plugs.end(), this), plugs.end());
  TZelkoPlugBase* next = plugs.empty() ? nullptr : plugs.front();
  tProgressOwner = next;
  // The exception handler must not outlive the instance it is bound to: the most recently
  // created remaining instance takes it over.
  auto& app = vcl::Application();
  if (plugs.empty()) {
    app.OnException = nullptr;
    vcl::Application().UnhookMessageLoop();
  } else {
    TZelkoPlugBase* latest = plugs.back();
    app.OnException = [latest](const std::exception& e) { ReportException(latest, e); };
  }
  // The others hear of it in list order; only the first of them is told it is first.
  bool first = true;
  for (TZelkoPlugBase* p : std::vector<TZelkoPlugBase*>(plugs)) {
    p->PlugDestroying(this, first);
    first = false;
  }
  // Owned objects go last, once nothing refers to this instance any more.
  AudioRenderer.reset();
  EditorForm.reset();
  std::free(TempBuffer);
  TempBuffer = nullptr;
  TempBufferSize = 0;
  PathManager.reset();
  SideInputs.reset();
  SideOutputs.reset();
}

HostInt TZelkoPlugBase::HostRequest(int32_t id, HostInt index, HostInt value) {
  THostObject* h = Iface.HostObject;
  if (!h || !h->Ops || !h->Ops->HostRequest) return 0;
  return h->Ops->HostRequest(h, Iface.InstanceTag, id, index, value);
}

void TZelkoPlugBase::NotifyParamChange(int32_t index, int32_t value) {
  THostObject* h = Iface.HostObject;
  if (h && h->Ops && h->Ops->NotifyParamChange) h->Ops->NotifyParamChange(h, Iface.InstanceTag, index, value);
}

int32_t TZelkoPlugBase::HandleRequest(int32_t id, HostInt index, HostInt value) {
  switch (id) {
    case PR_Editor:
    case PR_EditorSize:
    case PR_NavigateMenu:
    case PR_EditorImage:
      return HandleEditorRequest(this, id, index, value);
    case PR_SideIO:
      if (value & SIO_Reannounce) {
        SideInputs->Reannounce();
        SideOutputs->Reannounce();
      }
      return 0;
    case PR_Unnamed50:
      return 1;
    default:
      return 0;
  }
}

int32_t TZelkoPlugBase::HandleEvent(int32_t eventId, int32_t eventValue, int32_t flags) {
  if (eventId == 1) EventValue1 = eventValue;
  return 0;
}

void TZelkoPlugBase::SendHintText(const std::u16string& value, const std::u16string& prefix) {
  THostObject* h = Iface.HostObject;
  if (!h || !h->Ops || !h->Ops->ShowHostHint) return;
  const std::string text = Utf16ToUtf8(prefix + value);
  h->Ops->ShowHostHint(h, Iface.InstanceTag, text.c_str());
}

std::u16string TZelkoPlugBase::GetPlugFolder() {
  const char* name = Iface.InfoRecord ? Iface.InfoRecord->LongName : nullptr;
  return Utf8ToUtf16(name ? name : "") + u"\\";
}

bool TZelkoPlugBase::HostMenuEntry(int32_t index, int32_t entry, std::u16string& name, uint32_t& flags) {
  const auto* e = reinterpret_cast<const THostParamMenuEntry*>(HostRequest(HR_ParamMenuEntry, index, entry));
  if (!e) return false;
  name = Utf8ToUtf16(e->Name ? e->Name : "");
  flags = static_cast<uint32_t>(e->Flags);
  return true;
}

void TZelkoPlugBase::ParamChangedByUser(int32_t index, int32_t value) {
  // The host hears of a user's change before the plug-in acts on it.
  NotifyParamChange(index, value);
  ApplyParam(index, value, PF_Store | PF_Hint | PF_MoveControl);
}

void TZelkoPlugBase::ShowProgressText(const std::u16string& text, const std::u16string& prefix) {
  const std::string utf8 = Utf16ToUtf8(prefix + text);
  HostRequest(HR_Progress, 0, reinterpret_cast<HostInt>(utf8.c_str()));
}

void TZelkoPlugBase::ShowProgress(int position, int total) {
  if (total <= 0) {
    ShowProgressText(tProgressText, u"");
    return;
  }
  position = std::clamp(position, 0, total);
  const int k = static_cast<int>(static_cast<long long>(position) * 20 / total);
  std::u16string text = u"^.";
  text.push_back(static_cast<char16_t>(u'a' + k));
  ShowProgressText(tProgressText, text);
}

void ShowThreadProgress(int position, int total) {
  if (tProgressOwner) tProgressOwner->ShowProgress(position, total);
}
void SetThreadProgressText(const std::u16string& text) { tProgressText = text; }
TZelkoPlugBase* ThreadProgressOwner() { return tProgressOwner; }

}  // namespace zelko

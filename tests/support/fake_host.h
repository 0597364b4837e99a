#pragma once
// A host object for unit tests: records every call and answers the requests the plug-in
// relies on.
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "plugin_abi/host_abi.h"

namespace zelko::test {

struct Call {
  std::string What;  // "request", "notify", "hint"
  int32_t Tag, Id;
  HostInt Index, Value;
  std::string Text;
  std::thread::id Thread = std::this_thread::get_id();  // the thread that made the call
};

class FakeHost {
 public:
  FakeHost();
  // The process's translation domain must not keep a translator that is gone.
  ~FakeHost();
  THostObject* Object() { return &Shell.Host; }

  std::vector<Call> Calls;
  std::map<int32_t, std::string> Paths;
  std::map<std::string, std::string> Translations;
  bool AnswerTranslator = true;
  WindowHandle MainWindow = nullptr;
  // The host's own context-menu entries, answered by HR_ParamMenuEntry whatever the parameter.
  std::vector<THostParamMenuEntry> ParamMenu;

  std::vector<Call> Requests(int32_t id) const;
  std::vector<std::string> Hints() const;
  std::vector<std::u16string> ExceptionMessages;
  std::vector<std::u16string> ExceptionStacks;

 private:
  struct {
    THostObject Host;
    FakeHost* Self;
  } Shell;
  struct {
    THostPathManager Manager;
    FakeHost* Self;
  } PathShell;
  struct {
    THostTranslator Translator;
    FakeHost* Self;
  } TranslatorShell;
  std::string HostName = "fake host";

  static HostInt ZELKO_STDCALL OnRequest(THostObject*, int32_t, int32_t, HostInt, HostInt);
  static void ZELKO_STDCALL OnNotify(THostObject*, int32_t, int32_t, int32_t);
  static void ZELKO_STDCALL OnHint(THostObject*, int32_t, const char*);
  static int32_t ZELKO_STDCALL OnQueryPath(THostPathManager*, int32_t, const char*, int32_t, int32_t, char*);
  static void ZELKO_STDCALL OnTranslate(THostTranslator*, const char*, char*, int32_t);
};

}  // namespace zelko::test

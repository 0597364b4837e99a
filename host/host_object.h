#pragma once
// The host side of the binary interface: the host object, its path manager and translator,
// and a record of every call the plug-in makes.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "plugin_abi/host_abi.h"

namespace zelkohost {

struct HostCall {
  std::string What;  // "request", "notify", "hint"
  int32_t Tag = 0, Id = 0;
  int64_t Index = 0, Value = 0;
  std::string Text;
};

class TestHost {
 public:
  TestHost();
  zelko::THostObject* Object() { return &Shape.Host; }
  static TestHost* From(zelko::THostObject* host) { return reinterpret_cast<Shell*>(host)->Self; }

  std::map<int32_t, std::string> Paths;          // path-manager answers by ID
  std::map<std::string, std::string> Catalogue;  // translator answers by message ID
  // Adds the lines "msgid=text" of a file to Catalogue ("#" starts a comment line).
  void LoadCatalogue(const std::string& path);
  bool Translator = true;  // answer HR_Translator with the translator
  std::string LastHint;
  std::vector<std::string> Exceptions;  // "message\nstack" as reported by HR_Exception
  bool Quiet = false;                   // no exception echo on stderr

  // Sees every call as it is made, on the thread that made it.
  std::function<void(const HostCall&)> OnCall;
  // Calls() keeps every call; an editor left open for hours would grow it without end, so
  // a session that needs no trace turns this off and sees calls through OnCall only.
  bool KeepLog = true;
  // The host's own entries of a control's context menu (HR_ParamMenuEntry), for every parameter.
  std::vector<zelko::THostParamMenuEntry> ParamMenu = {{"Automate", 0}, {"MIDI learn", 2}, {"Unlink", 1}};

  std::vector<HostCall> Calls() const;
  void ClearCalls();

 private:
  struct Shell {
    zelko::THostObject Host;  // first: the plug-in sees this
    TestHost* Self;
  };
  struct PathManagerShell {
    zelko::THostPathManager Manager;
    TestHost* Self;
  };
  struct TranslatorShell {
    zelko::THostTranslator Translator;
    TestHost* Self;
  };

  static zelko::HostInt ZELKO_STDCALL HostRequest(zelko::THostObject* host, int32_t tag, int32_t id,
                                                  zelko::HostInt index, zelko::HostInt value);
  static void ZELKO_STDCALL NotifyParamChange(zelko::THostObject* host, int32_t tag, int32_t index, int32_t value);
  static void ZELKO_STDCALL ShowHostHint(zelko::THostObject* host, int32_t tag, const char* text);
  static int32_t ZELKO_STDCALL QueryPath(zelko::THostPathManager* self, int32_t id, const char* text, int32_t a,
                                         int32_t b, char* buffer);
  static void ZELKO_STDCALL Translate(zelko::THostTranslator* self, const char* msgId, char* buffer, int32_t capacity);
  void Record(HostCall call);

  Shell Shape;
  PathManagerShell PathShape;
  TranslatorShell TranslatorShape;
  mutable std::mutex Lock;
  std::vector<HostCall> Log;
  std::string HostName = "zelkohost";
};

}  // namespace zelkohost

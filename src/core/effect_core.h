#pragma once
// The effect as every plug-in format sees it: its parameters, its state as bytes, the sample
// rate, the block render, CENTER, and the editor's attachment. A format includes this header
// and nothing of another format; the filter implements it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelko::core {

struct TParamInfo {
  int32_t Min = 0, Max = 0, Default = 0;
  bool Toggle = false;  // two values, off (Min) and on (Max)
  std::u16string Name;  // as the editor's control names it, translated
};

// What an attached editor asks of its format (interface thread).
class IEditorCallbacks {
 public:
  // The user moved a parameter's control; the format tells its host.
  virtual void ParamChangedByUser(int index, int32_t value) = 0;
  // A text for the host's hint bar.
  virtual void HintText(const std::u16string& text) = 0;
  // The host's menu entry number entry for a parameter; false after the last. Flags: bit 0
  // disabled, bit 1 checked.
  virtual bool HostMenuEntry(int index, int entry, std::u16string& name, uint32_t& flags) = 0;
  virtual void HostMenuEntryChosen(int index, int entry) = 0;
  // The user switched CENTER; a format that keeps it as a control of its own tells its host.
  virtual void CenterChangedByUser(bool on) { (void)on; }

 protected:
  ~IEditorCallbacks() = default;
};

class IEffectCore {
 public:
  virtual ~IEffectCore() = default;

  virtual int ParamCount() const = 0;
  virtual TParamInfo ParamInfo(int index) const = 0;
  virtual int32_t ParamValue(int index) const = 0;
  virtual std::u16string ParamValueText(int index) const = 0;
  // A host's automation: stored now, reached by the audio over the ramps from the next block.
  // Safe on the audio thread (no allocation, lock or wait) when only that thread calls it.
  virtual void SetParam(int index, int32_t value) = 0;

  // The DC offset removal, read by the audio once per block.
  virtual bool Center() const = 0;
  virtual void SetCenter(bool on) = 0;

  // The state block the binary interface's hosts keep; Load is false when it is ignored.
  virtual std::vector<uint8_t> SaveState() = 0;
  virtual bool LoadState(const uint8_t* data, size_t size) = 0;

  // Not while audio runs; 0 or less keeps the current set-up.
  virtual void SetSampleRate(int32_t rate) = 0;
  // Audio thread: frames of interleaved stereo, src may equal dst; no allocation, lock or
  // wait. The floating-point mode is set and restored inside.
  virtual void Render(const float* src, float* dst, int32_t frames) = 0;
  // The same on a buffer per channel, the same samples; an output may be an input.
  virtual void RenderChannels(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) = 0;

  // The editor into a window of the host's (a platform window handle), or back out; the
  // callbacks stay the format's and must outlive the attachment.
  virtual bool AttachEditor(void* parentWindow, IEditorCallbacks* callbacks) = 0;
  virtual void DetachEditor() = 0;

  // A host's value shown by the editor's control as the editor's own controls are moved:
  // stored as SetParam stores it, the control moved, no callback. Interface thread.
  virtual void MoveParamControl(int index, int32_t value) { SetParam(index, value); }
  virtual void MoveCenterControl(bool on) { SetCenter(on); }
  // The attached editor's size in pixels; false while none is attached.
  virtual bool EditorSize(int32_t& width, int32_t& height) {
    width = height = 0;
    return false;
  }
};

// A filter instance at a sample rate. Null when it cannot be made (nothing escapes).
std::unique_ptr<IEffectCore> CreateFilterCore(int32_t sampleRate) noexcept;
// A core for an editor that runs apart from the audio, as a format's UI library holds one:
// its Render is not used. The first one starts what editors need (fonts, display metrics,
// the ticker), at pixelsPerInch where the shared settings leave the density to the display
// (0: the display's); the process's fault handling stays the host's. Interface thread.
std::unique_ptr<IEffectCore> CreateEditorCore(int32_t pixelsPerInch) noexcept;
// The module's end: what the first core started is stopped. No core may be alive.
void EndFilterCores() noexcept;

}  // namespace zelko::core

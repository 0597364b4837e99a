#pragma once
// TTestPlug (the system's own name for it, not test code): the filter behind the binary
// interface. It turns the host's calls (parameter flags, state streams, requests) into the
// format-free filter's (TFilterEffect) and binds the filter's editor to the host.
//
// Threads: as TFilterEffect's; the editor lives on the host's interface thread.
#include <cstdint>
#include <string>

#include "filter/effect/filter_effect.h"
#include "plugin/plug_base.h"

namespace zelko {

class TTestPlug : public TZelkoPlugBase, public TFilterEffect {
 public:
  TTestPlug(THostObject* host, int32_t tag);

  int32_t HandleRequest(int32_t id, HostInt index, HostInt value) override;
  void TransferState(IStreamShape* stream, bool save) override;
  void QueryName(int32_t section, int32_t index, int32_t value, char* name) override;
  int32_t ApplyParam(int32_t index, int32_t value, int32_t recFlags) override;
  void RenderEffect(const float* src, float* dst, int32_t length) override { Render(src, dst, length); }

  // The hint of parameter index's control, as its form translated it: its long part names
  // the parameter for the host (codes kept) and, stripped of its codes, in the hint bar.
  std::u16string ParamHint(int index) const;
  std::u16string DisplayName(int index) const;
  std::u16string ValueText(int index) const;

  // The state block into the filter, the hidden editor's controls following it; false when
  // the filter ignores the block.
  bool TakeState(const uint8_t* data, size_t size);
  // The editor's controls to the filter's values, without notifying.
  void MoveAllControls();

  // The editor's CENTER switch moved by the user: the audio reads the flag from the next block.
  void CenterSwitchedByUser(bool on) override { Center.store(on, std::memory_order_relaxed); }

 protected:
  // The editor binding: moves a parameter's control and gauge, or the CENTER switch,
  // without notifying.
  virtual void MoveControl(int index, int32_t value);
  virtual void MoveCenterSwitch(bool on);

 private:
  // The editor form, made at construction; the controls' values become the parameters'.
  void CreateEditor();
  // PR_Editor: the panel into the host's window (0: back into the hidden form).
  void PlaceEditor(WindowHandle window);
  void ApplyAllParams();
};

}  // namespace zelko

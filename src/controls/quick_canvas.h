#pragma once
// TQuickControlCanvasEx, the canvas every quick control paints through, and TQuickPaintList,
// the list a paint root composes its controls from, front entries culling what they cover.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "graphics/dib.h"
#include "services/display_metrics.h"
#include "vcl/control_canvas.h"
#include "vcl/platform_rects.h"

namespace zelko::controls {

using vcl::TRect;

// What a paint-list entry paints.
enum TPaintKind : int32_t {
  pkWindowless = 0,    // a windowless child
  pkNestedWindow = 1,  // a windowed quick child's whole subtree
  pkBackground = 2,    // the container's own Paint, below its children
  pkOverChildren = 14  // the container's PaintOverChildren pass
};

struct TPaintEntry {
  vcl::TControl* Control = nullptr;
  int32_t OffsetX = 0, OffsetY = 0;        // control origin in container coordinates
  TRect Box;                               // bounding box of the visible part
  std::optional<platform::Region> Region;  // the visible part when it is not the whole box
  int32_t Kind = pkWindowless;
};

class TQuickPaintList {
 public:
  int16_t State = 0;      // 1 valid, 0 stale
  int16_t LockCount = 0;  // above 0: invalidation ignores the list
  std::optional<platform::Region> BaseClip;

  const std::vector<TPaintEntry>& Entries() const { return Items; }
  int Count() const { return static_cast<int>(Items.size()); }
  bool Stale() const { return State == 0; }
  bool Locked() const { return LockCount > 0; }
  // Frees every entry's region and the base clip; the list stays as valid or stale as it was.
  void Clear();
  void Add(TPaintEntry entry) { Items.push_back(std::move(entry)); }

 private:
  std::vector<TPaintEntry> Items;
};

class TQuickControlCanvasEx : public vcl::TControlCanvas {
 public:
  explicit TQuickControlCanvasEx(vcl::TControl* control);
  ~TQuickControlCanvasEx() override;

  // The surface Paint must draw on; null outside painting. Not owned.
  graphics::TDIB* Surface = nullptr;
  // Copy of the control's QuickFlags.
  uint32_t Flags = 0;
  // Display metrics of the control's window. Not owned.
  TDispMetrics* Metrics = nullptr;
  // Bit 0: Paint runs for the PaintOverChildren pass.
  uint8_t OverPass = 0;

  // Created on first use, owned.
  TQuickPaintList& PaintList();
  TQuickPaintList* PaintListIfAny() const { return List.get(); }

 private:
  std::unique_ptr<TQuickPaintList> List;
};

// The control's quick canvas, or null for controls of other kinds.
TQuickControlCanvasEx* QuickCanvas(const vcl::TControl* control);

}  // namespace zelko::controls

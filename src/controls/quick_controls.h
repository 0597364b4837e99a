#pragma once
// The control library's base classes: TQuickGraphicControl (windowless: knobs, sliders,
// switches, labels, bevels), TQuickWinControl (its own window), and the containers
// TQuickCustomControl and TExtraQuickCustomControl. All of them paint through a
// TQuickControlCanvasEx; a paint root composes its whole tree into one surface.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/quick_canvas.h"
#include "controls/quick_flags.h"
#include "graphics/quick_font.h"
#include "vcl/custom_control.h"

namespace zelko::controls {

using vcl::TComponent;
using vcl::TControl;
using vcl::TPoint;
using vcl::TWinControl;

class TQuickGraphicControl : public vcl::TControl {
 public:
  explicit TQuickGraphicControl(TComponent* owner);
  ~TQuickGraphicControl() override;

  uint32_t QuickFlags() const { return QuickFlagsValue; }
  void SetQuickFlags(uint32_t flags);
  bool NoScroll() const { return (QuickFlagsValue & qfNoScroll) != 0; }
  void SetNoScroll(bool on);

  // Dimming fade state: 0..1 dims towards 100/256 opacity, -1..0 returns to full opacity.
  float DimLevel = 0;
  // The mouse area in the control's coordinates (what GetClientRect answers).
  TRect HotRect;

  TRect GetClientRect() const override { return HotRect; }
  TQuickControlCanvasEx* QuickCanvas() const { return static_cast<TQuickControlCanvasEx*>(Canvas()); }
  // Created on first use, owned.
  graphics::TQuickFont& QuickFont();
  bool HasQuickFont() const { return FontValue != nullptr; }

  virtual void UpdateHotRect();
  virtual void SetQuickFont(const graphics::TQuickFont& font);
  virtual void DimStep();
  // Starts the fade towards dimmed (true) or back to full opacity.
  void StartDimming(bool dim);

  void Invalidate() override;
  // Rect in the control's coordinates, cut to what it may draw and to what is visible.
  void InvalidateRect(const TRect& rect);
  void WndProc(vcl::TMessage& message) override;
  void ChangeScale(int m, int d) override;

 protected:
  void BoundsChanged() override { UpdateHotRect(); }
  void ParentChanged(uint32_t notification) override;
  // The windowless paint: dc of the parent's window, surface the parent's (or null).
  void PaintWindowless(void* dc, graphics::TDIB* surface);

 private:
  uint32_t QuickFlagsValue = kGraphicControlQuickFlags;
  std::unique_ptr<graphics::TQuickFont> FontValue;
};

class TQuickWinControl : public vcl::TWinControl {
 public:
  explicit TQuickWinControl(TComponent* owner);
  ~TQuickWinControl() override;

  uint32_t QuickFlags() const { return QuickFlagsValue; }
  virtual void SetQuickFlags(uint32_t flags);
  // PaintRoot drops the platform's clip-children style (the root draws its children itself).
  // A Solid TouchTarget window also registers for touch hit testing once it exists.
  virtual void ApplyWindowStyle(vcl::TCreateParams& params);

  graphics::TQuickFont& QuickFont();
  bool HasQuickFont() const { return FontValue != nullptr; }
  // Assigns a copy; the font no longer follows the parent's.
  virtual void SetQuickFont(const graphics::TQuickFont& font);
  void ChangeScale(int m, int d) override;

 protected:
  void ParentChanged(uint32_t notification) override;
  void CreateParams(vcl::TCreateParams& params) override;
  void CreateHandleDone() override;
  void ChildChanged(TControl* child) override;
  void AlignControls(TRect& rect) override;
  void VisibleChanged() override;
  void WndProc(vcl::TMessage& message) override;

 private:
  // Where the platform has touch hit testing, a Solid TouchTarget window asks for it.
  void ApplyTouchHitTesting(bool registered);

  uint32_t QuickFlagsValue = kWinControlQuickFlags;
  std::unique_ptr<graphics::TQuickFont> FontValue;
};

class TQuickCustomControl : public TQuickWinControl {
 public:
  explicit TQuickCustomControl(TComponent* owner);
  ~TQuickCustomControl() override;

  float DimLevel = 0;
  TQuickControlCanvasEx* QuickCanvas() const { return static_cast<TQuickControlCanvasEx*>(Canvas()); }

  // Unless NoBackground: Paint on surface (the canvas gets its device context if it has one).
  virtual void PaintBackground(graphics::TDIB& surface);
  // The container paint. dc: the window's device context (null: a real window paint);
  // surface: the root's surface when a root paints this nested window; area: what to paint,
  // in this control's coordinates (null: the surface's clip, else the whole client area).
  void PaintContainer(void* dc, graphics::TDIB* surface, const TRect* area);

  void Invalidate() override;
  void WndProc(vcl::TMessage& message) override;

 protected:
  void PaintWindow(void* dc) override;
};

class TExtraQuickCustomControl : public TQuickCustomControl {
 public:
  using TDropFilesEvent = vcl::TEvent<void(vcl::TObject* Sender, const std::vector<std::u16string>& Files)>;
  explicit TExtraQuickCustomControl(TComponent* owner) : TQuickCustomControl(owner) {}
  // While assigned, the control's window accepts files dropped on it and the event gets
  // their names.
  const TDropFilesEvent& OnDropFiles() const { return OnDropFilesValue; }
  void SetOnDropFiles(TDropFilesEvent event);
  int32_t ExtraValue = 256;

  void WndProc(vcl::TMessage& message) override;

 protected:
  void CreateHandleDone() override;

 private:
  TDropFilesEvent OnDropFilesValue;
};

// ---- Unit operations --------------------------------------------------------------------------

uint32_t QuickFlagsOf(const TControl* control);  // 0 for controls of other kinds
void SetQuickFlags(TControl* control, uint32_t flags);
// Sets NoFlicker and PaintRoot together, or clears PaintRoot.
void SetPaintRoot(TWinControl* control, bool on);
// The first control up the parents whose flags have PaintRoot; offset gains each passed
// control's position. None found: the control itself, offset untouched.
TControl* FindPaintRoot(TControl* control, TPoint& offset);
// The root's list becomes stale.
void InvalidatePaintList(TWinControl* control);

// Rect in container coordinates; only the child's visible part is invalidated.
void InvalidateInRoot(TWinControl* container, TControl* child, const TRect& rect);
// What InvalidateInRoot invalidates, in the root's coordinates; root receives the root.
std::vector<TRect> VisibleRectsInRoot(TWinControl* container, TControl* child, const TRect& rect,
                                      TControl** root = nullptr);
void InvalidateOutside(TControl* control);
void SetPaintAlpha(TControl* control, int alpha);

// Builds container's list (and those of its windowed quick descendants) front to back.
void BuildPaintList(TWinControl* container, const platform::Region* baseClip, platform::Region& remaining,
                    const TRect& rect);
// Rebuilds a root's list when it is stale.
void EnsurePaintList(TWinControl* root);

// The display metrics on the control's quick canvas and on every quick canvas below it.
void SetMetricsOfTree(TControl* control, TDispMetrics* metrics);
// An editor form takes new metrics: its whole tree gets them and, away from 96 pixels per
// inch, the form scales by PPI / 96 while the paint lists are locked.
void ApplyEditorMetrics(TWinControl* form, TDispMetrics* metrics);

// Draws control on surface with its origin at (x, y), clipped to what it may draw.
void PaintControlTo(TControl* control, graphics::TDIB& surface, int x, int y);

// One process-wide captured control.
void BeginCapture(TControl* control);
void EndCapture(TControl* control);
TControl* CapturedControl();
// The parent's background colour; 0xff000000 without a parent.
vcl::TColor ParentBackColor(const TControl* control);

// Counters of the paint path, for tests and benchmarks.
struct TQuickPaintStats {
  int64_t WindowCopies = 0;        // surface copies to a window
  int64_t ScratchAcquired = 0;     // scratch surfaces taken from the pool
  int64_t ScratchAllocations = 0;  // of those, how many needed new pixel memory
  int64_t PaintCalls = 0;          // Paint runs through the paint path
};
TQuickPaintStats& QuickPaintStats();

}  // namespace zelko::controls

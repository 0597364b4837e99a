// The quick controls' construction, flags, fonts, scaling, dimming and the context-menu rule.
#include "controls/quick_controls.h"

#include <cmath>

#include "platform/messages.h"
#include "platform/window.h"
#include "services/timing/anim_steps.h"
#include "vcl/form.h"
#include "vcl/window_calls.h"

namespace zelko::controls {
namespace {

using vcl::csAcceptsControls;
using vcl::csOpaque;
using vcl::csQuickTransparent;

// The windowless control the right button last went down on: only it opens a context menu.
TControl* gLastRightPressed = nullptr;

// Flags whose change alters what a control hides or whether it is entered in a paint list.
constexpr uint32_t kListFlags = qfTransparent | qfNoBackground | qfPaintRoot | qfPaintOverChildren;

void ApplyOpacityStyle(TControl* control, uint32_t flags) {
  control->ControlStyle -= vcl::TControlStyle{csOpaque, csQuickTransparent};
  control->ControlStyle += (flags & qfTransparent) ? csQuickTransparent : csOpaque;
}

void ZELKO_STDCALL DimTrampoline(void* data) { static_cast<TQuickGraphicControl*>(data)->DimStep(); }

// The nearest quick parent's font, for controls whose font follows the parent.
const graphics::TQuickFont* ParentQuickFont(const TControl* control) {
  for (TWinControl* p = control->Parent(); p; p = p->Parent())
    if (auto* q = dynamic_cast<TQuickWinControl*>(p)) return q->HasQuickFont() ? &q->QuickFont() : nullptr;
  return nullptr;
}

int ScaleInt(int v, int m, int d) { return static_cast<int>(static_cast<int64_t>(v) * m / d); }

}  // namespace

uint32_t QuickFlagsOf(const TControl* control) {
  if (auto* g = dynamic_cast<const TQuickGraphicControl*>(control)) return g->QuickFlags();
  if (auto* w = dynamic_cast<const TQuickWinControl*>(control)) return w->QuickFlags();
  return 0;
}

void SetQuickFlags(TControl* control, uint32_t flags) {
  if (auto* g = dynamic_cast<TQuickGraphicControl*>(control)) g->SetQuickFlags(flags);
  if (auto* w = dynamic_cast<TQuickWinControl*>(control)) w->SetQuickFlags(flags);
}

void SetMetricsOfTree(TControl* control, TDispMetrics* metrics) {
  if (TQuickControlCanvasEx* canvas = QuickCanvas(control)) canvas->Metrics = metrics;
  if (auto* w = dynamic_cast<TWinControl*>(control))
    for (TControl* c : w->ControlList()) SetMetricsOfTree(c, metrics);
}

namespace {

// Every paint list below the control, to lock around a change that moves everything.
void CollectLists(TControl* control, std::vector<TQuickPaintList*>& lists) {
  if (TQuickControlCanvasEx* canvas = QuickCanvas(control)) lists.push_back(&canvas->PaintList());
  if (auto* w = dynamic_cast<TWinControl*>(control))
    for (TControl* c : w->ControlList()) CollectLists(c, lists);
}

}  // namespace

void ApplyEditorMetrics(TWinControl* form, TDispMetrics* metrics) {
  if (!form || !metrics) return;
  SetMetricsOfTree(form, metrics);
  if (metrics->PPI == 96) return;
  std::vector<TQuickPaintList*> lists;
  CollectLists(form, lists);
  for (TQuickPaintList* l : lists) ++l->LockCount;
  try {
    // Scaling is public on every control; windowed ones narrow it, the call stays virtual.
    static_cast<TControl*>(form)->ChangeScale(metrics->PPI, 96);
  } catch (...) {
    for (TQuickPaintList* l : lists) --l->LockCount, l->State = 0;
    throw;
  }
  for (TQuickPaintList* l : lists) --l->LockCount, l->State = 0;
}

// ---- TQuickGraphicControl ------------------------------------------------------------------------

TQuickGraphicControl::TQuickGraphicControl(TComponent* owner) : TControl(owner) {
  ControlStyle += csOpaque;
  SetCanvas(std::make_unique<TQuickControlCanvasEx>(this));
  QuickCanvas()->Flags = QuickFlagsValue;
}

TQuickGraphicControl::~TQuickGraphicControl() {
  // A running fade must not tick into a freed control.
  RemoveAnimStepsOf(this);
  if (gLastRightPressed == this) gLastRightPressed = nullptr;
  EndCapture(this);
}

void TQuickGraphicControl::SetQuickFlags(uint32_t flags) {
  const uint32_t old = QuickFlagsValue;
  QuickFlagsValue = flags;
  ApplyOpacityStyle(this, flags);
  QuickCanvas()->Flags = flags;
  if ((old ^ flags) & qfHotMargins) UpdateHotRect();
  if (((old ^ flags) & kListFlags) && Parent()) InvalidatePaintList(Parent());
}

void TQuickGraphicControl::SetNoScroll(bool on) {
  SetQuickFlags(on ? (QuickFlagsValue | qfNoScroll) : (QuickFlagsValue & ~qfNoScroll));
}

graphics::TQuickFont& TQuickGraphicControl::QuickFont() {
  if (!FontValue) FontValue = std::make_unique<graphics::TQuickFont>();
  return *FontValue;
}

void TQuickGraphicControl::UpdateHotRect() {
  HotRect = {0, 0, Width(), Height()};
  if (QuickFlagsValue & qfHotMargins)
    HotRect = {-Margins.Left, -Margins.Top, Width() + Margins.Right, Height() + Margins.Bottom};
}

void TQuickGraphicControl::SetQuickFont(const graphics::TQuickFont& font) {
  QuickFont().Assign(font);
  if (!Loading()) SetParentFont(false);
  Perform(platform::CM_FONTCHANGED);
  Invalidate();
}

void TQuickGraphicControl::ParentChanged(uint32_t notification) {
  TControl::ParentChanged(notification);
  if (notification == platform::CM_PARENTFONTCHANGED && ParentFont())
    if (const graphics::TQuickFont* f = ParentQuickFont(this)) {
      QuickFont().Assign(*f);
      Invalidate();
    }
}

void TQuickGraphicControl::StartDimming(bool dim) {
  DimLevel = dim ? std::fabs(DimLevel) : -std::fabs(DimLevel);
  AddAnimStep(false, &DimTrampoline, this);
}

void TQuickGraphicControl::DimStep() {
  constexpr float kSnap = 1.0f / 156;
  bool done = false;
  if (DimLevel < 0) {
    DimLevel = static_cast<float>(DimLevel * DecayFactor(300));
    if (DimLevel > -kSnap) DimLevel = 0, done = true;
  } else {
    DimLevel = static_cast<float>((DimLevel - 1) * DecayFactor(600) + 1);
    if (DimLevel >= 1 - kSnap) DimLevel = 1, done = true;
  }
  if (done) RemoveAnimStep(&DimTrampoline, this);
  SetPaintAlpha(this, 256 - static_cast<int>(std::lround(std::fabs(DimLevel) * 156)));
}

void TQuickGraphicControl::Invalidate() {
  constexpr int kLarge = 1 << 28;
  InvalidateRect({-kLarge, -kLarge, kLarge, kLarge});
}

void TQuickGraphicControl::InvalidateRect(const TRect& rect) {
  if (!Parent()) return;
  const TRect r = vcl::IntersectRects(rect, GetRect_Outside());
  if (r.IsEmpty()) return;
  InvalidateInRoot(Parent(), this, r.Offset(Left(), Top()));
}

void TQuickGraphicControl::WndProc(vcl::TMessage& m) {
  switch (m.Msg) {
    case platform::WM_PAINT:
      PaintWindowless(reinterpret_cast<void*>(m.WParam), reinterpret_cast<graphics::TDIB*>(m.LParam));
      return;
    case platform::WM_RBUTTONDOWN:
      gLastRightPressed = this;
      break;
    case platform::WM_CONTEXTMENU:
      // A menu request belongs to the control the right button went down on; any other
      // swallows it so that no parent opens its menu instead.
      if (gLastRightPressed != this) {
        m.Result = 1;
        return;
      }
      break;
    default:
      break;
  }
  TControl::WndProc(m);
}

void TQuickGraphicControl::ChangeScale(int m, int d) {
  if (m == d || d == 0) return;
  const TRect oldHot = HotRect;
  const int oldW = Width(), oldH = Height();
  if (FontValue && !ParentFont()) FontValue->SetHeight(FontValue->Height() * static_cast<float>(m) / d);
  TControl::ChangeScale(m, d);
  HotRect = {ScaleInt(oldHot.Left, m, d), ScaleInt(oldHot.Top, m, d), Width() + ScaleInt(oldHot.Right - oldW, m, d),
             Height() + ScaleInt(oldHot.Bottom - oldH, m, d)};
}

// ---- TQuickWinControl ------------------------------------------------------------------------------

TQuickWinControl::TQuickWinControl(TComponent* owner) : TWinControl(owner) { ControlStyle += csOpaque; }

TQuickWinControl::~TQuickWinControl() {
  RemoveAnimStepsOf(this);
  EndCapture(this);
}

void TQuickWinControl::SetQuickFlags(uint32_t flags) {
  const uint32_t old = QuickFlagsValue;
  QuickFlagsValue = flags;
  ApplyOpacityStyle(this, flags);
  if (auto* c = controls::QuickCanvas(this)) c->Flags = flags;
  if (((old ^ flags) & qfPaintRoot) && HandleAllocated()) {
    // A root draws over its children's windows itself; others let the platform clip them.
    vcl::TCreateParams params;
    params.Style = platform::WindowStyle(Handle());
    ApplyWindowStyle(params);
    platform::SetWindowStyle(Handle(), params.Style);
  }
  if ((old ^ flags) & kListFlags) {
    InvalidatePaintList(this);
    if (Parent()) InvalidatePaintList(Parent());
  }
}

void TQuickWinControl::ApplyWindowStyle(vcl::TCreateParams& params) {
  if (QuickFlagsValue & qfPaintRoot)
    params.Style &= ~platform::WS_CLIPCHILDREN;
  else
    params.Style |= platform::WS_CLIPCHILDREN;
}

void TQuickWinControl::CreateParams(vcl::TCreateParams& params) {
  TWinControl::CreateParams(params);
  ApplyWindowStyle(params);
}

graphics::TQuickFont& TQuickWinControl::QuickFont() {
  if (!FontValue) FontValue = std::make_unique<graphics::TQuickFont>();
  return *FontValue;
}

void TQuickWinControl::SetQuickFont(const graphics::TQuickFont& font) {
  QuickFont().Assign(font);
  if (!Loading()) SetParentFont(false);
  Perform(platform::CM_FONTCHANGED);
  Invalidate();
}

void TQuickWinControl::ParentChanged(uint32_t notification) {
  TWinControl::ParentChanged(notification);
  if (notification == platform::CM_PARENTFONTCHANGED && ParentFont())
    if (const graphics::TQuickFont* f = ParentQuickFont(this)) QuickFont().Assign(*f);
}

void TQuickWinControl::ChangeScale(int m, int d) {
  if (m != d && d != 0 && FontValue && !ParentFont())
    FontValue->SetHeight(FontValue->Height() * static_cast<float>(m) / d);
  TWinControl::ChangeScale(m, d);
}

void TQuickWinControl::ChildChanged(TControl* child) {
  InvalidatePaintList(this);
  // What a child covered or now covers is repainted by the root: a nested window does not
  // paint itself, so the component library's own invalidation of its window shows nothing.
  if (child->Visible()) {
    TPoint offset{child->Left(), child->Top()};
    TControl* root = FindPaintRoot(this, offset);
    if (auto* w = dynamic_cast<TWinControl*>(root);
        w && (QuickFlagsOf(w) & qfPaintRoot) && w->HandleAllocated() && w->Showing())
      w->InvalidateRect(child->GetRect_Outside().Offset(offset.X, offset.Y));
  }
  // A control placed in a quick window draws with that window's metrics; a form keeps its own.
  if (child->Parent() == this && !dynamic_cast<vcl::TCustomForm*>(child))
    if (TQuickControlCanvasEx* canvas = controls::QuickCanvas(this)) SetMetricsOfTree(child, canvas->Metrics);
}

void TQuickWinControl::AlignControls(TRect& rect) {
  // Children move one by one while aligning; invalidations in between must not use a list
  // that no longer matches them.
  TPoint offset;
  TQuickControlCanvasEx* rootCanvas = controls::QuickCanvas(FindPaintRoot(this, offset));
  TQuickPaintList* list = rootCanvas ? &rootCanvas->PaintList() : nullptr;
  if (list) ++list->LockCount;
  try {
    TWinControl::AlignControls(rect);
  } catch (...) {
    if (list) --list->LockCount;
    throw;
  }
  if (list) --list->LockCount;
  InvalidatePaintList(this);
}

void TQuickWinControl::VisibleChanged() {
  TWinControl::VisibleChanged();
  InvalidatePaintList(this);
}

void TQuickWinControl::WndProc(vcl::TMessage& m) {
  if (m.Msg == platform::WM_ERASEBKGND && (QuickFlagsValue & qfEraseBackground) && HandleAllocated()) {
    m.Result = vcl::window_calls::DefaultProcedure(Handle(), m.Msg, m.WParam, m.LParam);
    return;
  }
  TWinControl::WndProc(m);
}

// ---- TQuickCustomControl ------------------------------------------------------------------------------

TQuickCustomControl::TQuickCustomControl(TComponent* owner) : TQuickWinControl(owner) {
  ControlStyle += csAcceptsControls;
  SetCanvas(std::make_unique<TQuickControlCanvasEx>(this));
  QuickCanvas()->Flags = QuickFlags();
}

TQuickCustomControl::~TQuickCustomControl() = default;

void TQuickCustomControl::Invalidate() {
  // A nested window inside a paint root has nothing of its own to repaint: the root does it.
  if (!(QuickFlags() & qfPaintRoot) && Parent()) {
    InvalidateInRoot(Parent(), this, GetRect_Outside().Offset(Left(), Top()));
    return;
  }
  TQuickWinControl::Invalidate();
}

void TQuickCustomControl::PaintWindow(void* dc) { PaintContainer(dc, nullptr, nullptr); }

}  // namespace zelko::controls

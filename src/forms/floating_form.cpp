// What TCustomWPForm does for forms the user moves and sizes: the hit test of its self-made
// border, the sizing limits, grid and snapping, and the position rules that keep it reachable.
#include <algorithm>

#include "forms/frameless_form.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "vcl/platform_rects.h"
#include "vcl/screen.h"

namespace zelko::editor {
namespace p = zelko::platform;
using vcl::TPoint;
using vcl::TRect;

namespace {

// A corner code counts for both of its sides: WMSZ_TOPLEFT satisfies MovesLeft and MovesTop, so
// the sizing code can treat each axis on its own.
bool MovesLeft(int edge) { return edge == p::WMSZ_LEFT || edge == p::WMSZ_TOPLEFT || edge == p::WMSZ_BOTTOMLEFT; }
bool MovesRight(int edge) { return edge == p::WMSZ_RIGHT || edge == p::WMSZ_TOPRIGHT || edge == p::WMSZ_BOTTOMRIGHT; }
bool MovesTop(int edge) { return edge == p::WMSZ_TOP || edge == p::WMSZ_TOPLEFT || edge == p::WMSZ_TOPRIGHT; }
bool MovesBottom(int edge) {
  return edge == p::WMSZ_BOTTOM || edge == p::WMSZ_BOTTOMLEFT || edge == p::WMSZ_BOTTOMRIGHT;
}

// Rounds down, also below 0.
int FloorTo(int v, int step) { return v >= 0 ? v / step * step : -((-v + step - 1) / step) * step; }

// Sums and differences of two such edges still fit in an int, which values near INT_MAX would not
// allow.
constexpr int kFar = 1 << 28;  // a sentinel edge that never snaps

}  // namespace

// The bounding box of the monitors' work areas, worked out at the first call and kept from then
// on. Work areas {0, 0, 1920, 1040} and {1920, 0, 3200, 984} give {0, 0, 3200, 1040}, so part of
// the box can lie on no monitor.
TRect DesktopWorkArea() {
  static const TRect area = [] {
    TRect u;
    bool any = false;
    for (p::MonitorHandle m : p::Monitors()) {
      p::MonitorInfo info;
      if (!p::ReadMonitorInfo(m, info)) continue;
      const TRect w = vcl::FromPlatformRect(info.WorkArea);
      // The first monitor is taken as it is: a union with the initial rectangle would pull that
      // rectangle's own corners into the result.
      u = any ? TRect{std::min(u.Left, w.Left), std::min(u.Top, w.Top), std::max(u.Right, w.Right),
                      std::max(u.Bottom, w.Bottom)}
              : w;
      any = true;
    }
    return any ? u : vcl::FromPlatformRect(p::PrimaryWorkArea());
  }();
  return area;
}

// Works in window coordinates, so the border widths are added to the client point first. An axis
// with a fixed size gives no sizing code, and a form aligned inside a parent gives none at all.
int TCustomWPForm::HitTest(TPoint client) const {
  const TRect& nc = NCBorder();
  const int x = client.X + nc.Left, y = client.Y + nc.Top;
  const int w = Width(), h = Height();
  if (!Bordered() || (Parent() && Align() != vcl::alNone)) return p::HTCLIENT;
  int code = p::HTCLIENT;
  if (!FixedHeight()) {
    if (y < nc.Top)
      code = p::HTTOP;
    else if (y >= h - nc.Bottom)
      code = p::HTBOTTOM;
  }
  if (FixedWidth()) return code;
  if (code == p::HTTOP || code == p::HTBOTTOM) {
    // Corners reach up to 13 pixels along the edge, or a third of a small form. With borders of 4
    // and a width of 300 the right corner starts at 300 - 4 - (13 - 4) = 287. The additions rely
    // on the platform's numbering: HTTOP + 1 is HTTOPLEFT and HTTOP + 2 is HTTOPRIGHT, and
    // likewise from HTBOTTOM.
    const int c = std::min(w / 3, 13);
    if (x < c)
      code += 1;
    else if (x >= w - nc.Right - (c - nc.Left))
      code += 2;
    return code;
  }
  if (x < nc.Left)
    code = p::HTLEFT;
  else if (x >= w - nc.Right)
    code = p::HTRIGHT;
  // The side borders reach the same corners from the other direction: HTLEFT + 3 is HTTOPLEFT and
  // HTLEFT + 6 is HTBOTTOMLEFT, and the same steps from HTRIGHT give the right corners.
  if (code != p::HTCLIENT && !FixedHeight()) {
    const int c = std::min(h / 3, 13);
    if (y < c)
      code += 3;
    else if (y >= h - nc.Bottom - (c - nc.Top))
      code += 6;
  }
  return code;
}

// Rounds each side to the nearest grid step counted from the minimum, then applies the limits.
// With minimum 100 and step 16, 130 becomes 100 + FloorTo(38, 16) = 132. The limit comes last, so
// a maximum off the grid still wins.
TPoint TCustomWPForm::GridClientSize(TPoint size) const {
  auto grid = [](int v, int minimum, int maximum, int step) {
    if (step > 1) v = minimum + std::max(0, FloorTo(v - minimum + step / 2, step));
    // std::clamp needs its lower bound not above the upper one; the inner max ensures that when
    // the maximum is the smaller, and the minimum then wins.
    return std::clamp(v, minimum, std::max(minimum, maximum));
  };
  return {grid(size.X, MinMax().Left, MinMax().Right, SizingSnap.X),
          grid(size.Y, MinMax().Top, MinMax().Bottom, SizingSnap.Y)};
}

// Takes and returns window bounds, while MinMax and CaptionSize are client sizes, hence the border
// sums. The order is limits, snapping, grid: the grid step runs last and also lifts a dragged axis
// to the MinMax minimum, even with a step of 1.
TRect TCustomWPForm::AdjustSizingRect(int edge, TRect r, bool snap) const {
  const TRect& nc = NCBorder();
  const int bw = nc.Left + nc.Right, bh = nc.Top + nc.Bottom;
  // Limits: the moving edges follow.
  if (!FixedBoth()) {
    const int w = std::clamp(r.Width(), bw + CaptionSize.X, std::max(bw + CaptionSize.X, bw + MinMax().Right));
    const int h = std::clamp(r.Height(), bh + CaptionSize.Y, std::max(bh + CaptionSize.Y, bh + MinMax().Bottom));
    if (MovesLeft(edge))
      r.Left = r.Right - w;
    else
      r.Right = r.Left + w;
    if (MovesTop(edge))
      r.Top = r.Bottom - h;
    else
      r.Bottom = r.Top + h;
  }
  // A negative key state means the key is down, so holding Alt suspends snapping. An axis with a
  // real grid ignores the snapped edges, because the rounding below would pull them off again.
  if (snap && ScreenSnap && p::KeyState(p::VK_MENU) >= 0) {
    const TRect s = SnapRect(r, edge, false);
    if (SizingSnap.X <= 1) r.Left = s.Left, r.Right = s.Right;
    if (SizingSnap.Y <= 1) r.Top = s.Top, r.Bottom = s.Bottom;
  }
  // Grid, from the minimum client size.
  if (edge != p::WMSZ_LEFT && edge != p::WMSZ_RIGHT) {
    const int n = bh + MinMax().Top, step = std::max(1, SizingSnap.Y);
    // Rounds what exceeds the minimum to the nearest step. With n = 208, step 10 and a height of
    // 233, 25 + 5 rounds down to 30 and the height becomes 238. The edge opposite the dragged one
    // stays put.
    const int extra = std::max(0, FloorTo(r.Height() - n + step / 2, step));
    if (MovesTop(edge))
      r.Top = r.Bottom - n - extra;
    else if (MovesBottom(edge))
      r.Bottom = r.Top + n + extra;
  }
  if (edge != p::WMSZ_TOP && edge != p::WMSZ_BOTTOM) {
    const int n = bw + MinMax().Left, step = std::max(1, SizingSnap.X);
    const int extra = std::max(0, FloorTo(r.Width() - n + step / 2, step));
    if (MovesLeft(edge))
      r.Left = r.Right - n - extra;
    else
      r.Right = r.Left + n + extra;
  }
  return r;
}

// In the coordinates that the form's bounds use: relative to the parent's client area for a child,
// screen coordinates for a top-level form.
TRect TCustomWPForm::ParentClientRect() const {
  if (Parent()) return {0, 0, Parent()->ClientWidth(), Parent()->ClientHeight()};
  if (ParentWindow()) return vcl::FromPlatformRect(p::ClientRect(ParentWindow()));
  return DesktopWorkArea();
}

// Moves the edges that lie within SnapBuffer of a candidate. With moving set the whole rectangle
// shifts and keeps its size, and edge does not matter; otherwise only the edges named by edge can
// change.
TRect TCustomWPForm::SnapRect(TRect r, int edge, bool moving) const {
  // Candidates in the coordinates of the form's bounds: its siblings, then the outside bands
  // of the parent's client area (or of the monitor's work area).
  std::vector<TRect> candidates;
  for (vcl::TCustomForm* f : vcl::Screen().Forms()) {
    auto* other = dynamic_cast<TCustomWPForm*>(f);
    // Bounds can be compared only between forms that share a parent, since they are relative to
    // it. A form with its own ScreenSnap off is no target for others either.
    if (!other || other == this || !other->Visible() || other->Parent() != Parent() ||
        other->ParentWindow() != ParentWindow() || other->Maximized() || !other->ScreenSnap)
      continue;
    candidates.push_back(other->BoundsRect());
  }
  TRect area = ParentClientRect();
  // A top-level form snaps to the monitor under its centre, not to the box around all monitors;
  // that box stays as the fallback when the monitor can't be read.
  if (!Parent() && !ParentWindow()) {
    p::MonitorInfo info;
    const p::Point centre{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    if (p::ReadMonitorInfo(p::MonitorAtPoint(centre, p::MONITOR_DEFAULTTONEAREST), info))
      area = vcl::FromPlatformRect(info.WorkArea);
  }
  // As outside neighbours, the area's borders need no rule of their own: with area.Right at 1920,
  // a form whose right edge is at 1915 snaps to the left edge of the band that starts there.
  candidates.push_back({area.Left - kFar, area.Top, area.Left, area.Bottom});
  candidates.push_back({area.Right, area.Top, area.Right + kFar, area.Bottom});
  candidates.push_back({area.Left, area.Top - kFar, area.Right, area.Top});
  candidates.push_back({area.Left, area.Bottom, area.Right, area.Bottom + kFar});

  // Only the moving edges may snap: the others stand far away for the test.
  const bool l = moving || MovesLeft(edge), t = moving || MovesTop(edge);
  const bool rr = moving || MovesRight(edge), b = moving || MovesBottom(edge);
  // Stretching the fixed sides this far also makes the overlap test below pass in their direction,
  // so a dragged right edge can snap to a form that lies higher or lower.
  TRect s{l ? r.Left : -kFar, t ? r.Top : -kFar, rr ? r.Right : kFar, b ? r.Bottom : kFar};
  const int w = r.Width(), h = r.Height();
  // The remaining reach on each axis. Each snap shrinks it to the distance just covered, so a
  // later candidate must be nearer than that; on a tie the earlier one stays.
  int dx = SnapBuffer, dy = SnapBuffer;
  auto setLeft = [&](int v) { moving ? (s.Right = v + w, s.Left = v) : s.Left = v; };
  auto setRight = [&](int v) { moving ? (s.Left = v - w, s.Right = v) : s.Right = v; };
  auto setTop = [&](int v) { moving ? (s.Bottom = v + h, s.Top = v) : s.Top = v; };
  auto setBottom = [&](int v) { moving ? (s.Top = v - h, s.Bottom = v) : s.Bottom = v; };
  for (const TRect& c : candidates) {
    if (s.Right <= c.Left - dx || s.Left >= c.Right + dx || s.Bottom <= c.Top - dy || s.Top >= c.Bottom + dy) continue;
    bool snappedX = false, snappedY = false;
    // Outer edges meet here, left to right or right to left. With a reach of 8, a left edge at 205
    // and a neighbour ending at 200, the form goes to 200 and the reach drops to 5.
    if (std::abs(s.Left - c.Right) < dx) {
      dx = std::abs(s.Left - c.Right), setLeft(c.Right), snappedX = true;
    } else if (std::abs(s.Right - c.Left) < dx) {
      dx = std::abs(s.Right - c.Left), setRight(c.Left), snappedX = true;
    }
    // Once docked side by side, the form may also line up its top or bottom with the neighbour's.
    // The block after the vertical docking does the same for left and right.
    if (snappedX) {
      if (std::abs(s.Top - c.Top) < dy)
        dy = std::abs(s.Top - c.Top), setTop(c.Top);
      else if (std::abs(s.Bottom - c.Bottom) < dy)
        dy = std::abs(s.Bottom - c.Bottom), setBottom(c.Bottom);
    }
    if (std::abs(s.Top - c.Bottom) < dy) {
      dy = std::abs(s.Top - c.Bottom), setTop(c.Bottom), snappedY = true;
    } else if (std::abs(s.Bottom - c.Top) < dy) {
      dy = std::abs(s.Bottom - c.Top), setBottom(c.Top), snappedY = true;
    }
    if (snappedY && !snappedX) {
      if (std::abs(s.Left - c.Left) < dx)
        dx = std::abs(s.Left - c.Left), setLeft(c.Left);
      else if (std::abs(s.Right - c.Right) < dx)
        dx = std::abs(s.Right - c.Right), setRight(c.Right);
    }
  }
  if (moving) return s;
  return {l ? s.Left : r.Left, t ? s.Top : r.Top, rr ? s.Right : r.Right, b ? s.Bottom : r.Bottom};
}

// Leaves at least 32 pixels of the width inside the area, and the top edge between 16 above it and
// 16 short of its bottom. A form 300 wide in a parent 800 wide may have x from -268 to 768. A
// second call changes nothing more.
void TCustomWPForm::KeepReachable(int& x, int& y, int width, int /*height*/) const {
  if (Parent() || ParentWindow()) {
    const TRect pc = ParentClientRect();
    x = std::min(pc.Width() - 32, std::max(32 - width, x));
    y = std::min(pc.Height() - 16, std::max(-16, y));
    return;
  }
  const TRect d = DesktopWorkArea();
  x = std::min(d.Right - 32, std::max(d.Left - width + 32, x));
  y = std::min(d.Bottom - 16, std::max(d.Top - 16, y));
}

TRect TCustomWPForm::MaximizedRect(const TRect& requested) const {
  if (Parent() || ParentWindow()) return ParentClientRect();
  p::MonitorInfo info;
  const p::Point centre{(requested.Left + requested.Right) / 2, (requested.Top + requested.Bottom) / 2};
  if (p::ReadMonitorInfo(p::MonitorAtPoint(centre, p::MONITOR_DEFAULTTONEAREST), info))
    return vcl::FromPlatformRect(info.WorkArea);
  return DesktopWorkArea();
}

// Sends bounds set by code through the same rules as the window's own position messages, except
// while the form is loading.
void TCustomWPForm::SetBounds(int left, int top, int width, int height) {
  p::WindowPos pos;
  pos.X = left, pos.Y = top, pos.Width = width, pos.Height = height;
  if (!Loading()) PositionChanging(pos);
  TForm::SetBounds(pos.X, pos.Y, pos.Width, pos.Height);
}

void TCustomWPForm::PositionChanging(p::WindowPos& pos) {
  // With these flags the fields carry no usable values, so the current ones are filled in before
  // the rules and the comparison at the end use them.
  if (pos.Flags & p::SWP_NOMOVE) pos.X = Left(), pos.Y = Top();
  if (pos.Flags & p::SWP_NOSIZE) pos.Width = Width(), pos.Height = Height();
  const p::WindowPos requested = pos;
  KeepReachable(pos.X, pos.Y, pos.Width, pos.Height);
  const bool was = Bordered();
  bool bordered = true;
  if (WindowState == vcl::wsMinimized) {
    bordered = false;
  } else if (WindowState == vcl::wsMaximized) {
    bordered = false;
    const TRect r = MaximizedRect(vcl::Bounds(pos.X, pos.Y, pos.Width, pos.Height));
    pos.X = r.Left, pos.Y = r.Top, pos.Width = r.Width(), pos.Height = r.Height();
  }
  // The new border must be in place before the window's frame is calculated. The client area
  // shifts inside the window, so the old pixels may not be copied along.
  if (bordered != was) {
    BorderedValue = bordered;
    DeriveNCBorder();
    pos.Flags |= p::SWP_NOCOPYBITS;
  }
  // Where the rules changed the position or size, the flag that would make the platform ignore
  // that change is taken out.
  if (pos.X != requested.X || pos.Y != requested.Y) pos.Flags &= ~p::SWP_NOMOVE;
  if (pos.Width != requested.Width || pos.Height != requested.Height) pos.Flags &= ~p::SWP_NOSIZE;
}

}  // namespace zelko::editor

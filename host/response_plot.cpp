// The response plot, drawn the way the editor draws: a 32-bit surface, rectangles for the
// grid (whole device pixels, so lines stay crisp at any density), the vector renderer for the
// curves and the font cache for the labels. Sizes are designed at 96 pixels per inch and
// scaled. Everything placed depends only on the numbers, never on the build.
#include "response_plot.h"

#include <algorithm>
#include <cmath>

#include "base/det_math.h"
#include "base/os/modules.h"
#include "base/text.h"
#include "graphics/dib.h"
#include "graphics/font_presets.h"
#include "graphics/painter_support.h"
#include "graphics/primitives.h"
#include "graphics/quick_font.h"
#include "graphics/renderer_link.h"

namespace zelkohost {

using namespace zelko::graphics;
using zelko::dsp::DetLog;
using zelko::graphics::painter::TPointD;
using zelko::graphics::painter::TVectorPen;

namespace {

// Left end of the frequency axis. X divides by it before taking the logarithm, so 10 Hz lands
// exactly on Plot.Left.
constexpr double kLowestHz = 10.0;

// Colours as 0xRRGGBB.
constexpr uint32_t kBackground = 0x1E2124, kPlotFill = 0x26292D, kMinorGrid = 0x30343A, kMajorGrid = 0x454B53,
                   kZeroLine = 0x687079, kText = 0xC8CCD0, kDimText = 0x8A9098, kLegendFill = 0x1E2124;
// Curve i takes entry i % 8, so a ninth curve shares the first one's colour. The legend indexes
// the same way, which keeps its swatches matched to the curves.
constexpr uint32_t kCurveColors[] = {0x8FE3A0, 0xF2A65A, 0x6FB4F2, 0xE27BC4, 0xE3D36A, 0x62D3CB, 0xF06D6D, 0xB498F2};

// Sets the alpha byte to fully opaque; StrokeCurve builds its own value when it wants a
// translucent line.
uint32_t Pixel(uint32_t rgb) { return 0xFF000000u | rgb; }
// The font cache takes 0x00BBGGRR.
uint32_t FontColor(uint32_t rgb) { return (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF); }

// The font-cache and renderer libraries, once a process.
void StartDrawing(const std::u16string& folder) {
  // The static's initialiser does the work, so a later call with another folder changes nothing.
  // If it throws, the static stays uninitialised and the next call tries again.
  static bool started = [&folder] {
    namespace p = zelko::platform;
    const std::u16string fonts = folder + p::LibraryFileName(u"RizazAdivAzore");
    const std::u16string renderer = folder + p::LibraryFileName(u"dsp_ippv2");
    // Both files are checked before either is loaded, so the error can name the one that is
    // absent.
    for (const auto& file : {fonts, renderer})
      if (!p::FileExists(file)) throw HostError("cannot draw the plot without " + zelko::Utf16ToUtf8(file));
    InitFonts({fonts}, folder);
    const auto module = p::LoadModule(renderer);
    // A failed load and an absent symbol both leave factory null and end in the same throw. The
    // module is not unloaded here, because the factory lives inside it.
    void* factory = module ? p::ModuleSymbol(module, "A") : nullptr;
    if (!factory) throw HostError("cannot use the vector renderer in " + zelko::Utf16ToUtf8(renderer));
    SetRendererFactory(factory);
    return true;
  }();
  (void)started;
}

// Where everything goes, in device pixels.
struct Layout {
  // Must stay the first member: members are initialised in declaration order, and Px, used for
  // Width and Height, reads Scale.
  double Scale;
  int Width, Height;
  TRect Plot;
  double TopDb, BottomDb;

  // At 144 pixels per inch Scale is 1.5, so 720 x 400 becomes 1080 x 600. The dB range set here is
  // only a start value; ChooseRange replaces it before anything is drawn.
  explicit Layout(const PlotOptions& o)
      : Scale(o.Ppi / 96.0), Width(Px(o.Width)), Height(Px(o.Height)), TopDb(12), BottomDb(-60) {
    // The right margin grows from 18 to 48 design pixels with Phase, to hold the degree labels.
    // The plot's width therefore depends on that option.
    Plot = {Px(52), Px(38), Width - Px(o.Phase ? 48 : 18), Height - Px(40)};
  }
  // Halves round away from zero: 17 design pixels at scale 1.5 are 25.5, giving 26.
  int Px(double designPixels) const { return static_cast<int>(std::lround(designPixels * Scale)); }
  // Frequency and level to drawing coordinates (pixel x covers [x, x + 1)).
  double X(double hz, int32_t rate) const {
    // The share of the width is a ratio of logarithms: at 48000 Hz, 1 kHz gives log 100 / log
    // 2400, about 0.59. The rate must be above 20, or the divisor is not positive.
    return Plot.Left + Plot.Width() * DetLog(hz / kLowestHz) / DetLog(rate / 2.0 / kLowestHz);
  }
  double Y(double db) const {
    // A gain of 0 has a level of minus infinity; with the range 12 to -60 it becomes -84 here, a
    // third of the plot's height below its bottom edge.
    db = std::clamp(db, BottomDb - 24, TopDb + 24);  // far outside the clip, still finite
    return Plot.Top + Plot.Height() * (TopDb - db) / (TopDb - BottomDb);
  }
  // Phase has a fixed scale that ignores the dB range: +180 is the top edge, 0 the middle, -180
  // the bottom.
  double YPhase(double degrees) const { return Plot.Top + Plot.Height() * (180 - degrees) / 360; }
  // At small scales Px(1) rounds to 0, which would make the grid lines vanish.
  int Line() const { return std::max(1, Px(1)); }
};

// The height is scaled but not rounded, unlike the positions that come from Px.
TQuickFont Font(const char16_t* preset, double height, const Layout& l) {
  TQuickFont font;
  font.SetName(preset);
  font.SetHeight(static_cast<float>(height * l.Scale));
  return font;
}

// "1k", "20k", "100".
std::u16string HzLabel(int hz) {
  // Integer division drops any remainder, which loses nothing for the 1, 2 and 5 times a power of
  // ten passed in.
  return zelko::Utf8ToUtf16(hz >= 1000 ? std::to_string(hz / 1000) + "k" : std::to_string(hz));
}

// Centres the line on x, then rounds once and adds the width, so each line is equally thick. With
// w = 2 and x = 100.3, left is 99 and pixels 99 and 100 are filled.
void VerticalLine(TDIB& dib, const Layout& l, double x, uint32_t rgb) {
  const int w = l.Line(), left = static_cast<int>(std::lround(x - w / 2.0));
  FillRectAlpha(dib, {left, l.Plot.Top, left + w, l.Plot.Bottom}, Pixel(rgb), 256);
}

void HorizontalLine(TDIB& dib, const Layout& l, double y, uint32_t rgb) {
  const int w = l.Line(), top = static_cast<int>(std::lround(y - w / 2.0));
  FillRectAlpha(dib, {l.Plot.Left, top, l.Plot.Right, top + w}, Pixel(rgb), 256);
}

// The dB range: 72 dB from a multiple of 6 just above the highest point, at least +12.
void ChooseRange(Layout& l, const std::vector<PlotCurve>& curves) {
  // With no points this value survives, and the clamp below turns it into a top of 12.
  double highest = -1e300;
  for (const auto& c : curves)
    for (const auto& p : c.Points) highest = std::max(highest, p.Db());
  // The added 1 keeps at least 1 dB of headroom below the cap: 14.2 gives 15.2 / 6, rounded up to
  // 3, so 18. Both limits are multiples of 6, as is 72, which DrawGrid's exact comparisons rely
  // on.
  const double top = std::clamp(6 * std::ceil((highest + 1) / 6), 12.0, 120.0);
  l.TopDb = top;
  l.BottomDb = top - 72;
}

void DrawGrid(TDIB& dib, const Layout& l, const PlotOptions& o, TQuickFont& label) {
  const double nyquist = o.Rate / 2.0;
  const int labelY = l.Plot.Bottom + l.Px(6);
  // Every decade labelled brightly, then 2 and 5 times a decade dimly where they leave room.
  struct Label {
    double Left, Right;
  };
  // Horizontal extents of the labels drawn so far. Earlier labels win, so the order of the place
  // calls sets their priority.
  std::vector<Label> placed;
  auto place = [&](int hz, bool decade) {
    const std::u16string text = hz == 10 ? u"10 Hz" : HzLabel(hz);
    const double x = l.X(hz, o.Rate), width = label.MeasureText(text, 0).Width;
    const double left = hz == 10 ? x : x - width / 2;  // the first one starts at the plot's edge
    // A label that would come within 4 design pixels of the image's right edge is dropped, not
    // moved.
    if (left + width > l.Width - l.Px(4)) return;
    // Two labels collide when less than 12 design pixels lie between them, on whichever side.
    for (const Label& p : placed)
      if (left < p.Right + l.Px(12) && p.Left < left + width + l.Px(12)) return;
    placed.push_back({left, left + width});
    label.DrawTextAt(dib, text, 256, FontColor(decade ? kText : kDimText), hz == 10 ? 0u : uint32_t(QTF_HCenter),
                     labelY, static_cast<int>(std::lround(x)));
  };
  // The inner test also stops inside a decade: at 48000 Hz the last line is 20 kHz, since 30 kHz
  // is beyond 24 kHz.
  for (int decade = 10; decade <= nyquist; decade *= 10)
    for (int m = 1; m <= 9 && decade * m <= nyquist; ++m)
      VerticalLine(dib, l, l.X(decade * m, o.Rate), m == 1 ? kMajorGrid : kMinorGrid);
  for (int decade = 10; decade <= nyquist; decade *= 10) place(decade, true);
  // 5 comes before 2, so where only one of them fits in a decade it is the 5.
  for (int m : {5, 2})
    for (int decade = 10; decade * m <= nyquist; decade *= 10) place(decade * m, false);
  // Levels every 6 dB, labelled every 12 (every 6 when there is room).
  const double per6 = l.Plot.Height() * 6 / (l.TopDb - l.BottomDb);
  // A default plot is 322 pixels high, so 6 dB take 26.8 pixels and each step is labelled. At an
  // image height of 300 they take 18.5, and only multiples of 12 are.
  const int labelEvery = per6 >= l.Px(22) ? 6 : 12;
  // Counting in doubles is exact here because each value is a small whole number, so the == tests
  // below hold.
  for (double db = l.BottomDb; db <= l.TopDb; db += 6) {
    const double y = l.Y(db);
    // The top and bottom levels get a label but no line, since the plot's frame runs along them.
    if (db != l.TopDb && db != l.BottomDb) HorizontalLine(dib, l, y, db == 0 ? kZeroLine : kMinorGrid);
    const int value = static_cast<int>(db);
    // Labels are counted from 0 dB and not from the bottom, so 0 stays labelled whenever it is in
    // range; a range from -54 to 18 starts its labels at -48.
    if (value % labelEvery != 0) continue;
    const std::string text = value > 0    ? std::string("+").append(std::to_string(value))
                             : value == 0 ? "0 dB"
                                          : std::to_string(value);
    label.DrawTextAt(dib, zelko::Utf8ToUtf16(text), 256, FontColor(value == 0 ? kText : kDimText),
                     QTF_Right | QTF_VCenter, static_cast<int>(std::lround(y)), l.Plot.Left - l.Px(6));
  }
  if (o.Phase)
    for (int deg = -180; deg <= 180; deg += 90) {
      const int y = static_cast<int>(std::lround(l.YPhase(deg)));
      // The tick lies outside the plot. Its lower edge is the upper edge plus Line(), which keeps
      // odd widths whole.
      FillRectAlpha(dib, {l.Plot.Right, y - l.Line() / 2, l.Plot.Right + l.Px(4), y - l.Line() / 2 + l.Line()},
                    Pixel(kMajorGrid), 256);
      label.DrawTextAt(dib, zelko::Utf8ToUtf16(std::string(deg > 0 ? "+" : "").append(std::to_string(deg))) + u"\u00B0",
                       256, FontColor(kDimText), QTF_VCenter, y, l.Plot.Right + l.Px(7));
    }
}

// Collects the whole curve as one path, lifting the pen at gaps, and strokes it once at the end.
// The caller sets the clip that cuts off what leaves the plot.
void StrokeCurve(TDIB& dib, const Layout& l, const PlotCurve& c, int32_t rate, uint32_t rgb, bool phase) {
  TVectorPen pen(&dib);
  if (!pen.Ready()) return;
  pen.Begin();
  bool drawing = false;
  double previous = 0;
  for (const auto& p : c.Points) {
    const double power = p.Re * p.Re + p.Im * p.Im;
    const TPointD at{l.X(p.Hz, rate), phase ? l.YPhase(p.Degrees()) : l.Y(p.Db())};
    // Phase without a gain has no meaning; a wrap from +180 to -180 is no step of the curve.
    if (phase && (power == 0 || (drawing && std::fabs(p.Degrees() - previous) > 180))) drawing = false;
    // Leaves drawing false, so the next point with a gain starts a new piece. A magnitude curve
    // keeps such points, at the clamped level.
    if (phase && power == 0) continue;
    if (drawing) {
      pen.LineTo(at);
    } else {
      pen.MoveTo(at);
      drawing = true;
    }
    // Compared with the next point's angle: from 179 to -178 is a difference of 357, over 180, so
    // the pen is lifted there.
    previous = phase ? p.Degrees() : 0;
  }
  // Phase is drawn at 60 % opacity (0x99 of 0xFF) and half the width, so the magnitude stays
  // dominant.
  pen.LineColor(phase ? (0x99000000u | rgb) : Pixel(rgb));
  pen.StrokeWidths(l.Scale * (phase ? 1.0 : 2.0), 0);
  pen.Stroke();
}

// The legend goes where the curves cross it least: a corner of the plot, or the middle of its
// top or bottom edge.
void DrawLegend(TDIB& dib, const Layout& l, const std::vector<PlotCurve>& curves, const PlotOptions& o,
                TQuickFont& label) {
  std::vector<std::u16string> names;
  for (const auto& c : curves) names.push_back(zelko::Utf8ToUtf16(c.Name));
  // Added after the curve names, so its index equals curves.size(), which the row loop uses to
  // recognise it.
  if (o.Phase) names.push_back(u"thin: phase");
  float textWidth = 0;
  for (const auto& n : names) textWidth = std::max(textWidth, label.MeasureText(n, 0).Width);
  const int row = l.Px(17), pad = l.Px(8), swatch = l.Px(20);
  const int w = pad + swatch + l.Px(7) + static_cast<int>(std::ceil(textWidth)) + pad;
  // At scale 1, two names give 8 + 34 + 8 - 4 = 46 pixels.
  const int h = pad + row * static_cast<int>(names.size()) + pad - l.Px(4);
  const int inset = l.Px(10);
  // Preferred first: right, then left, then the middle, each top before bottom.
  const int lefts[] = {l.Plot.Right - inset - w, l.Plot.Left + inset, (l.Plot.Left + l.Plot.Right - w) / 2};
  const int tops[] = {l.Plot.Top + inset, l.Plot.Bottom - inset - h};
  TRect box{};
  // Starts at the largest value so the first candidate is taken; the strict comparison below then
  // lets the earlier, preferred place win a tie.
  size_t fewest = SIZE_MAX;
  for (int left : lefts)
    for (int top : tops) {
      const TRect r{left, top, left + w, top + h};
      size_t inside = 0;
      for (const auto& c : curves)
        for (const auto& p : c.Points) {
          const double x = l.X(p.Hz, o.Rate);
          // Without phase the second y is far above every box, so it is never counted. The box is
          // widened by inset on all sides, so a near miss counts too.
          for (double y : {l.Y(p.Db()), o.Phase ? l.YPhase(p.Degrees()) : -1e9})
            inside += x >= r.Left - inset && x < r.Right + inset && y >= r.Top - inset && y < r.Bottom + inset;
        }
      if (inside < fewest) fewest = inside, box = r;
    }
  RoundRectFill(dib, box, l.Px(4), Pixel(kLegendFill), 224);
  RoundRectFrame(dib, box, l.Px(4), Pixel(kMajorGrid), 256, {}, l.Line());
  for (size_t i = 0; i < names.size(); ++i) {
    // The Px(2) is half of the Px(4) taken off the box's height, which keeps the rows centred: at
    // scale 1 the outer rows are 14.5 pixels from the edges.
    const double y = box.Top + pad + row * static_cast<double>(i) + row / 2.0 - l.Px(2);
    const bool phaseRow = o.Phase && i == curves.size();
    const uint32_t rgb = phaseRow ? kDimText : kCurveColors[i % std::size(kCurveColors)];
    TVectorPen pen(&dib);
    pen.Begin();
    pen.MoveTo({double(box.Left + pad), y});
    pen.LineTo({double(box.Left + pad + swatch), y});
    pen.LineColor(Pixel(rgb));
    pen.StrokeWidths(l.Scale * (phaseRow ? 1.0 : 2.0), 0);
    pen.Stroke();
    label.DrawTextAt(dib, names[i], 256, FontColor(phaseRow ? kDimText : kText), QTF_VCenter,
                     static_cast<int>(std::lround(y)), box.Left + pad + swatch + l.Px(7));
  }
}

}  // namespace

// Needs only the layout, so it works without loading the drawing libraries.
PlotPixels DevicePixels(const PlotOptions& options) {
  const Layout l(options);
  return {l.Width, l.Height};
}

// A default plot is 650 pixels wide and gets 651 frequencies, or 620 and 621 with Phase, so pass
// the same options here as to DrawResponsePlot. The minimum of 1 covers images too narrow for
// their margins.
std::vector<double> PlotFrequencies(const PlotOptions& options) {
  const Layout l(options);
  return EvenLogFrequencies(options.Rate, std::max(1, l.Plot.Width()));
}

std::vector<uint8_t> DrawResponsePlot(const std::vector<PlotCurve>& curves, const PlotOptions& o) {
  StartDrawing(o.LibraryFolder);
  // Set for each picture, since StartDrawing does its work only once while Ppi may change between
  // calls.
  SetRendererDensity(o.Ppi);
  Layout l(o);
  // Has to come before the grid, curves and legend, which all place levels through this range.
  ChooseRange(l, curves);
  TDIB dib(l.Width, l.Height, 32, true);
  dib.PPI = o.Ppi;
  FillRectAlpha(dib, dib.FullRect(), Pixel(kBackground), 256);
  FillRectAlpha(dib, l.Plot, Pixel(kPlotFill), 256);

  TQuickFont label = Font(u"P_Normal", 11, l), title = Font(u"P_LargeBold", 13, l);
  DrawGrid(dib, l, o, label);

  // Cuts curves at the plot's edge, including points that Y clamped to somewhere outside it.
  dib.SetClipRect(l.Plot, 1);
  for (size_t i = 0; i < curves.size(); ++i) {
    const uint32_t rgb = kCurveColors[i % std::size(kCurveColors)];
    // Phase goes first so that the curve's own magnitude lies on top of it.
    if (o.Phase) StrokeCurve(dib, l, curves[i], o.Rate, rgb, true);
    StrokeCurve(dib, l, curves[i], o.Rate, rgb, false);
  }
  // The frame, heading and notes lie outside the plot and would be cut off by the old clip.
  dib.SetClipRect(dib.FullRect(), 1);
  FrameRectAlpha(dib,
                 {l.Plot.Left - l.Line(), l.Plot.Top - l.Line(), l.Plot.Right + l.Line(), l.Plot.Bottom + l.Line()},
                 Pixel(kMajorGrid), l.Line(), 256);

  const std::u16string heading = o.Phase ? u"Zelko Filter: magnitude and phase" : u"Zelko Filter: magnitude";
  title.DrawTextAt(dib, heading, 256, FontColor(kText), QTF_VCenter, l.Px(19), l.Plot.Left);
  // The run's conditions at the right, shortened or left out where the heading needs the room.
  const double free = l.Plot.Width() - title.MeasureText(heading, 0).Width - l.Px(16);
  const std::string center = std::string("CENTER ") + (o.Center ? "on" : "off");
  for (const std::string& note :
       {std::to_string(o.Rate) + " Hz sample rate, " + center, std::to_string(o.Rate) + " Hz, " + center}) {
    const std::u16string text = zelko::Utf8ToUtf16(note);
    // The longer note is tried first; if neither fits, none is drawn.
    if (label.MeasureText(text, 0).Width > free) continue;
    label.DrawTextAt(dib, text, 256, FontColor(kDimText), QTF_Right | QTF_VCenter, l.Px(19), l.Plot.Right);
    break;
  }
  DrawLegend(dib, l, curves, o, label);

  // Done after all drawing, so whatever blending left in the alpha bytes does not reach the PNG.
  dib.MakeOpaque(dib.FullRect());
  return dib.SaveToPNG(false);
}

}  // namespace zelkohost

/*
 * Turns pixel densities into the rounded scales and line widths the interface is drawn with.
 * InitDisplayMetrics reads the monitor, applies the screen's density unless the process is known
 * not to be density aware, then lets ReadSharedSettings call ApplyPPI with the user's values.
 * ApplyPPI fills in unset densities, clips them to the desktop and hands them to SetPPI on four
 * process-wide objects; the unscaled one keeps its constructor's 96. One store owns the objects,
 * and the global pointers borrow them until FinalizeDisplayMetrics.
 */
#include "services/display_metrics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/os/module_end.h"
#include "platform/display.h"
#include "services/gui_hooks.h"
#include "services/input_device.h"
#include "services/shared_settings.h"

namespace zelko {

TDispMetrics* UnscaledMetrics = nullptr;
TDispMetrics* MainMetrics = nullptr;
TDispMetrics* PopupMetrics = nullptr;
TDispMetrics* ToolbarMetrics = nullptr;
TDispMetrics* RoundedMetrics = nullptr;
std::map<int32_t, std::unique_ptr<TDispMetrics>>* MetricsByPPI = nullptr;

int32_t MonitorRawPPI = 0;
int32_t DragThreshold = 2;
std::u16string ScalingNotice;

// NaN passes both limit tests, so it is turned into 0 first. The limits come before the cast
// because converting an out-of-range double is undefined.
int32_t RoundToInt(double x) {
  if (std::isnan(x)) return 0;
  const double r = std::nearbyint(x);  // default rounding mode: ties to even
  if (r >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (r <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

void TDispMetrics::SetPPI(int32_t ppi, int32_t truePPI) {
  const int32_t p = std::clamp(ppi, 96, 384);
  Scale = static_cast<float>(p) / 96.0f;
  // Density 110 gives 1.146, times 4 is 4.58, rounds to 5 and becomes scale 1.25, so PPI ends as
  // 120. Ties go to even: 216 gives 2.25, times 2 is 4.5, rounds to 4 and becomes 2.0.
  if (Scale < 2.0f)
    Scale = static_cast<float>(RoundToInt(Scale * 4.0f)) * 0.25f;
  else
    Scale = static_cast<float>(RoundToInt(Scale * 2.0f)) * 0.5f;
  PPI = RoundToInt(Scale * 96.0f);
  InvScale = 1.0f / Scale;

  TruePPI = truePPI;
  TrueScale = static_cast<float>(truePPI) / 96.0f;

  float lineFactor = 1.0f;
  if (PPI != 96) lineFactor = (SharedSettings.PPIFlags & 1) ? Scale : std::max(Scale * 0.5f, 1.0f);
  SetLineScale(lineFactor);

  // A bias of exactly 0.5 would turn scale 1.0 into 0.5, which rounds to even 0; the slightly
  // smaller FloorBias keeps it at 1, while 1.75 still gives 1.
  WholeScale = RoundToInt(Scale - FloorBias);
  // This is a global, so the last SetPPI call wins, constructors included; ApplyPPI passes one
  // truePPI to all its objects, which makes their order irrelevant. TrueScale must already be set.
  DragThreshold = TrueScaleInt(2.0f);
}

void TDispMetrics::SetLineScale(float factor) {
  PixelScale = RoundToInt(factor - FloorBias);
  OutlineWidth = std::max(RoundToInt(factor * 0.55 - FloorBias), 1);
  PixelScaleF = static_cast<float>(PixelScale);
  OutlineWidthF = static_cast<float>(OutlineWidth);
  LineScale = factor;
  const float half = factor * 0.5f;
  HalfLineScale = half <= 1.0f ? 1.0f : half;
}

// The product of two floats is exact in a double, so both builds round the same value.
int32_t TDispMetrics::ScaleInt(float x) const { return RoundToInt(static_cast<double>(x) * Scale - FloorBias); }

int32_t TDispMetrics::TrueScaleInt(float x) const { return RoundToInt(static_cast<double>(x) * TrueScale - FloorBias); }

namespace {

struct TMetricsStore {
  std::unique_ptr<TDispMetrics> Unscaled, Main, Popup, Toolbar, Rounded;
  std::unique_ptr<std::map<int32_t, std::unique_ptr<TDispMetrics>>> ByPPI;
  bool Initialised = false;
};

TMetricsStore& Store() {
  // Never destroyed at process exit: the module's end still uses it after the statics of other
  // files are gone. An unload frees it.
  static TMetricsStore& store = platform::KeepToModuleUnload(new TMetricsStore);
  return store;
}

void CreateMetricsObjects() {
  TMetricsStore& s = Store();
  // Main stands for the whole set: repeated ApplyPPI calls keep the same objects, so the global
  // pointers stay valid.
  if (s.Main) return;
  s.ByPPI = std::make_unique<std::map<int32_t, std::unique_ptr<TDispMetrics>>>();
  s.Unscaled = std::make_unique<TDispMetrics>();
  s.Main = std::make_unique<TDispMetrics>();
  s.Popup = std::make_unique<TDispMetrics>();
  s.Toolbar = std::make_unique<TDispMetrics>();
  s.Rounded = std::make_unique<TDispMetrics>();
  MetricsByPPI = s.ByPPI.get();
  UnscaledMetrics = s.Unscaled.get();
  MainMetrics = s.Main.get();
  PopupMetrics = s.Popup.get();
  ToolbarMetrics = s.Toolbar.get();
  RoundedMetrics = s.Rounded.get();
}

int32_t ReadMonitorRawPPI() {
  const auto density = platform::PrimaryMonitorRawDensity();
  if (!density) return 0;
  const uint64_t sum = uint64_t{density->X} + density->Y;
  // A tiny answer is taken as the design density rather than trusted.
  if (sum <= 193) return 96;
  // The mean of both axes, capped at 400: 160 and 163 give 161.
  return static_cast<int32_t>(std::min<uint64_t>(sum >> 1, 400));
}

}  // namespace

void ApplyPPI(int32_t mainPPI, int32_t popupsPPI, int32_t toolbarsPPI, int32_t truePPI, int32_t roundedPPI) {
  CreateMetricsObjects();
  // The main density is settled first because the popups and toolbars fall back to it.
  if (mainPPI < 96) mainPPI = std::max(platform::ScreenPixelsPerInch(), 96);
  if (popupsPPI < 96) popupsPPI = mainPPI;
  if (toolbarsPPI < 96) toolbarsPPI = mainPPI;

  // A scale so large that a window could not fit on the desktop is cut back. An unknown
  // desktop height skips the clip, and the limit never goes below the design density.
  const int64_t height = platform::DesktopHeight();
  if (height > 0) {
    // Allows 512 design pixels of height: a desktop 1080 high gives 202, so a main density of 288
    // is cut to 202, which SetPPI then puts on its grid as 192.
    const int32_t limit = static_cast<int32_t>(std::max<int64_t>(height * 96 / 512, 96));
    if (limit < mainPPI || limit < popupsPPI || limit < toolbarsPPI) {
      mainPPI = std::min(mainPPI, limit);
      popupsPPI = std::min(popupsPPI, limit);
      toolbarsPPI = std::min(toolbarsPPI, limit);
      const auto& translate = GuiHooks().Translate;
      ScalingNotice = translate ? translate(ScalingClipText) : std::u16string(ScalingClipText);
    }
  }

  if (truePPI < 96) truePPI = MonitorRawPPI != 0 ? MonitorRawPPI : mainPPI;
  if (roundedPPI < 96) roundedPPI = mainPPI;
  // Nearest multiple of 96, halves upwards: 143 gives 96 and 144 gives 192.
  roundedPPI = static_cast<int32_t>((int64_t{roundedPPI} + 48) / 96 * 96);

  MainMetrics->SetPPI(mainPPI, truePPI);
  PopupMetrics->SetPPI(popupsPPI, truePPI);
  ToolbarMetrics->SetPPI(toolbarsPPI, truePPI);
  RoundedMetrics->SetPPI(roundedPPI, truePPI);

  SetInputDeviceType(InputDeviceType, false);
  GuiHooks().EmptyScratchPool.Run();
}

void InitDisplayMetrics() {
  TMetricsStore& s = Store();
  if (s.Initialised) return;
  s.Initialised = true;
  CreateMetricsObjects();

  // Must precede ApplyPPI, which falls back to this value when no true density is set.
  MonitorRawPPI = ReadMonitorRawPPI();
  const std::optional<bool> aware = platform::ProcessDensityAware();
  if (!aware || *aware) {
    const int32_t screen = platform::ScreenPixelsPerInch();
    ApplyPPI(screen, screen, screen, screen, screen);
  }
  ReadSharedSettings();
  GuiHooks().StartAfterMetrics.Run();
}

void FinalizeDisplayMetrics() {
  TMetricsStore& s = Store();
  // The borrowed pointers are cleared before the store is replaced, which frees the objects and
  // resets Initialised so that InitDisplayMetrics can run again.
  UnscaledMetrics = MainMetrics = PopupMetrics = ToolbarMetrics = RoundedMetrics = nullptr;
  MetricsByPPI = nullptr;
  s = TMetricsStore{};
  ScalingNotice.clear();
  MonitorRawPPI = 0;
  DragThreshold = 2;
}

}  // namespace zelko

#pragma once
// Display metrics: every size is designed at 96 pixels per inch and scaled through one of
// these objects. The process-wide ones are set once at start-up from the screen and the
// shared settings.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace zelko {

class TDispMetrics {
 public:
  TDispMetrics() { SetPPI(96, 96); }

  // Clamps to 96..384 and puts the scale on its grid (0.25 steps below 2, 0.5 steps above).
  void SetPPI(int32_t ppi, int32_t truePPI);
  void SetLineScale(float factor);

  int32_t ScaleInt(float x) const;
  float ScaleFloat(float x) const { return x * Scale; }
  int32_t TrueScaleInt(float x) const;
  float TrueScaleFloat(float x) const { return x * TrueScale; }
  float UnscaleFloat(float x) const { return x * InvScale; }

  int32_t PPI = 96;  // always 96..384 and 96 x Scale
  float Scale = 1.0f;
  float InvScale = 1.0f;
  int32_t TruePPI = 96;  // physical density assumed for the display, not clamped
  float TrueScale = 1.0f;
  int32_t PixelScale = 1;  // LineScale rounded down
  float PixelScaleF = 1.0f;
  int32_t OutlineWidth = 1;  // 0.55 x LineScale rounded down, at least 1
  float OutlineWidthF = 1.0f;
  float LineScale = 1.0f;      // factor for line widths
  float HalfLineScale = 1.0f;  // max(LineScale / 2, 1)
  int32_t WholeScale = 1;      // Scale rounded down
};

// Round to nearest, ties to even, saturated to the 32-bit range.
int32_t RoundToInt(double x);
// round(x - FloorBias) rounds down but absorbs float error just below a whole number.
inline constexpr double FloorBias = 0.5 - 1.0 / 33554432.0;  // 0.5 - 2^-25

// Process-wide metrics, valid between InitDisplayMetrics and FinalizeDisplayMetrics.
extern TDispMetrics* UnscaledMetrics;  // fixed at 96
extern TDispMetrics* MainMetrics;      // editor forms
extern TDispMetrics* PopupMetrics;     // popup menus
extern TDispMetrics* ToolbarMetrics;
extern TDispMetrics* RoundedMetrics;  // on multiples of 96
// Metrics by pixels per inch, owned; kept for the library's other programs.
extern std::map<int32_t, std::unique_ptr<TDispMetrics>>* MetricsByPPI;

extern int32_t MonitorRawPPI;  // raw density of the primary monitor, 0 when unknown
extern int32_t DragThreshold;  // 2 scaled by TruePPI
extern std::u16string ScalingNotice;  // set when the scale had to be clipped

inline constexpr const char16_t* ScalingClipText =
    u"The GUI scaling factor has been clipped for safety on this desktop.";

// Once per library start; later calls do nothing until FinalizeDisplayMetrics.
void InitDisplayMetrics();
// Frees the metrics objects and clears the scaling notice.
void FinalizeDisplayMetrics();
// Arguments below 96 are "not set". Creates the metrics objects when they do not exist yet.
void ApplyPPI(int32_t mainPPI, int32_t popupsPPI, int32_t toolbarsPPI, int32_t truePPI,
              int32_t roundedPPI);

}  // namespace zelko

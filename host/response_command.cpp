// response: what the filter does to frequencies, measured through the binary interface and
// written as a table (.csv) or drawn as a plot (.png), with the peak and the -3 dB point of
// each curve on standard output.
#include <cmath>
#include <cstdio>

#include "base/os/modules.h"
#include "commands.h"
#include "files.h"
#include "response_measure.h"
#include "response_plot.h"

namespace zelkohost {

namespace {

// Turns the arguments into one base setup and a list of curves, then measures an impulse response
// for each curve. Arguments and plot size are checked before the first measurement, since
// measuring is the long part. Each impulse response is transformed on a shared logarithmic grid,
// which feeds both the figures and the .csv rows; a .png transforms the same impulse response
// again on the plot's own grid instead of interpolating the table. The JSON line is printed last,
// once the file has been written.
constexpr int kTablePointsPerDecade = 100;
constexpr size_t kMaxCurves = 8;
constexpr int64_t kMaxPlotPixels = int64_t(32) << 20;  // 128 MB of surface

struct CurveRequest {
  std::string Name;
  std::vector<IndexValue> Settings;
};

// Each pass takes the text up to the next comma or the end: "3=10,5=2" is cut at 4, start becomes
// 5, and the last piece runs to 8. Empty text gives an empty list, and a single trailing comma is
// ignored because start then equals the size.
std::vector<IndexValue> ParseSettingList(const std::string& text) {
  std::vector<IndexValue> settings;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    settings.push_back(ParseIndexValue(text.substr(start, end - start)));
    start = end + 1;
  }
  return settings;
}

// "NAME:I=V,I=V"; the settings hold no ':', so the name may.
CurveRequest ParseCurve(const std::string& text) {
  // "a:b:3=10" gives the name "a:b". A colon at position 0 would mean an empty name and is
  // refused, while an empty list after the colon is accepted and leaves the base settings alone.
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) throw UsageError("expected --curve NAME:I=V,..., got '" + text + "'");
  return {text.substr(0, colon), ParseSettingList(text.substr(colon + 1))};
}

std::string Lower(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The suffix has to be passed in lower case. The strict > refuses a name that is nothing but the
// suffix, such as ".png".
bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() > suffix.size() && Lower(s.substr(s.size() - suffix.size())) == suffix;
}

// Quotes a field only when it needs it, doubling inner quotes: a "b" c, d becomes "a ""b"" c, d".
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string SettingsName(const std::vector<IndexValue>& settings) {
  if (settings.empty()) return "initial settings";
  std::string name;
  for (const auto& s : settings)
    name += (name.empty() ? "" : ", ") + std::to_string(s.Index) + "=" + std::to_string(s.Value);
  return name;
}

// All curves are transformed on the same grid, so row i of every Table has the same frequency.
// Impulse is kept because the plot needs it again for its own grid.
struct MeasuredCurve {
  std::string Name;
  ImpulseResponse Impulse;
  std::vector<SpectrumPoint> Table;  // the table's grid, also the figures' grid
  CurveFigures Figures;
};

// Needs at least one curve, since the frequency column comes from the first; RunResponse sees to
// that by adding a curve when none was asked for.
std::string Csv(const std::vector<MeasuredCurve>& curves, bool named) {
  std::string out = "hz";
  for (const auto& c : curves) {
    const std::string prefix = named ? c.Name + " " : "";
    out.append(",").append(CsvField(prefix + "db")).append(",").append(CsvField(prefix + "phase_deg"));
  }
  out += "\n";
  for (size_t i = 0; i < curves.front().Table.size(); ++i) {
    out += FixedText(curves.front().Table[i].Hz, 3);
    for (const auto& c : curves)
      out.append(",").append(FixedText(c.Table[i].Db(), 4)).append(",").append(FixedText(c.Table[i].Degrees(), 3));
    out += "\n";
  }
  return out;
}

// JSON has no infinities: a silent curve's gain is null.
std::string JsonNumber(double value, int decimals) {
  return std::isfinite(value) ? FixedText(value, decimals) : std::string("null");
}

// Numbers with fixed decimals, so the line is the same in both builds.
std::string FiguresJson(const std::vector<MeasuredCurve>& curves, const std::string& output, int32_t rate,
                        bool center) {
  std::string j = "{\"output\":" + JsonEscape(output) + ",\"rate\":" + std::to_string(rate) +
                  ",\"center\":" + (center ? "1" : "0") + ",\"curves\":[";
  for (size_t i = 0; i < curves.size(); ++i) {
    const auto& c = curves[i];
    const auto& f = c.Figures;
    j += i ? "," : "";
    // The frame count is taken after MeasureImpulse has dropped trailing zero samples, so it can
    // be lower than the number of frames rendered.
    j += "{\"name\":" + JsonEscape(c.Name) + ",\"impulse_frames\":" + std::to_string(c.Impulse.Samples.size()) +
         ",\"decayed\":" + (c.Impulse.Decayed ? "true" : "false") + ",\"dc_db\":" + JsonNumber(f.DcDb, 4);
    j += ",\"peak\":";
    // No peak means that no interior maximum stood out enough. A peak that was found has power
    // above zero, so its gain needs no check for infinity.
    j += f.Peak ? "{\"hz\":" + FixedText(f.Peak->Hz, 3) + ",\"db\":" + FixedText(f.Peak->Db(), 4) + "}" : "null";
    // Null when the gain at DC is -60 dB or less, or when the curve does not fall 3 dB below it
    // within the grid.
    j += ",\"minus3db_hz\":" + (f.Minus3DbHz ? FixedText(*f.Minus3DbHz, 3) : std::string("null")) + "}";
  }
  return j + "]}";
}

int RunResponse(Context& ctx, const std::vector<std::string>& argsIn) {
  auto args = argsIn;
  const auto rates = TakeOption(args, "--rate");
  const auto sets = TakeOption(args, "--set");
  const auto centers = TakeOption(args, "--center");
  const auto curveArgs = TakeOption(args, "--curve");
  const auto sizes = TakeOption(args, "--size");
  const auto ppis = TakeOption(args, "--ppi");
  const bool phase = TakeFlag(args, "--phase");
  RejectUnknownOptions(args);
  if (args.size() != 1) throw UsageError("response needs one OUT.png or OUT.csv");
  const std::string out = args[0];
  const bool png = EndsWith(out, ".png");
  if (!png && !EndsWith(out, ".csv")) throw UsageError("response writes .png or .csv, not '" + out + "'");

  ResponseSetup base;
  // When an option with a single value is repeated, the last one wins; --set and --curve keep
  // every occurrence in order.
  if (!rates.empty()) base.Rate = ParseInt(rates.back(), "rate");
  if (base.Rate < 1000 || base.Rate > 768000) throw UsageError("rate must be 1000 to 768000 Hz");
  if (!centers.empty()) {
    if (centers.back() != "0" && centers.back() != "1") throw UsageError("--center takes 0 or 1");
    base.Center = centers.back() == "1";
  }
  for (const auto& s : sets) base.Settings.push_back(ParseIndexValue(s));
  std::vector<CurveRequest> requests;
  for (const auto& c : curveArgs) requests.push_back(ParseCurve(c));
  if (requests.size() > kMaxCurves) throw UsageError("at most " + std::to_string(kMaxCurves) + " curves");
  const bool named = !requests.empty();
  // Without --curve the base settings form the only curve. Its name shows up in the JSON line and
  // the plot, but the .csv header stays "hz,db,phase_deg".
  if (!named) requests.push_back({SettingsName(base.Settings), {}});

  PlotOptions plot;
  plot.Rate = base.Rate;
  plot.Center = base.Center;
  plot.Phase = phase;
  plot.LibraryFolder = zelko::platform::FolderOf(ctx.PluginPath.empty() ? DefaultPluginPath() : ctx.PluginPath);
  if (!png && (!sizes.empty() || !ppis.empty())) throw UsageError("--size and --ppi are for .png output");
  if (!sizes.empty()) {
    const std::string& s = sizes.back();
    const auto x = s.find('x');
    if (x == std::string::npos) throw UsageError("expected --size WIDTHxHEIGHT, got '" + s + "'");
    plot.Width = ParseInt(s.substr(0, x), "width");
    plot.Height = ParseInt(s.substr(x + 1), "height");
    if (plot.Width < 320 || plot.Width > 4000 || plot.Height < 200 || plot.Height > 3000)
      throw UsageError("--size must be 320x200 to 4000x3000");
  }
  if (!ppis.empty()) plot.Ppi = ParseInt(ppis.back(), "pixel density");
  if (plot.Ppi < 48 || plot.Ppi > 480) throw UsageError("--ppi must be 48 to 480");
  const PlotPixels pixels = DevicePixels(plot);
  // The limits on width, height and density do not bound the resulting pixel count by themselves,
  // so the product is checked too, in 64 bits to keep it from overflowing.
  if (int64_t(pixels.Width) * pixels.Height > kMaxPlotPixels)
    throw UsageError("a plot of " + std::to_string(pixels.Width) + " x " + std::to_string(pixels.Height) +
                     " pixels is too large (at most " + std::to_string(kMaxPlotPixels >> 20) + " M pixels)");

  // At 48000 Hz the grid has 339 points from 10 Hz up to about 23988 Hz, plus the Nyquist
  // frequency of 24000 Hz, so the table has 340 rows.
  const auto tableHz = LogFrequencies(base.Rate, kTablePointsPerDecade);
  std::vector<MeasuredCurve> curves;
  for (const auto& r : requests) {
    ResponseSetup setup = base;
    // The curve's own settings go after the base ones and are applied in that order: with --set
    // 3=10 and a curve holding 3=20, the plug-in gets 10 first and 20 last.
    setup.Settings.insert(setup.Settings.end(), r.Settings.begin(), r.Settings.end());
    // MeasureImpulse creates and releases its own Instance, so a curve does not start from the
    // previous curve's instance. Table and Figures start empty because both are computed from
    // Impulse.
    MeasuredCurve c{r.Name, MeasureImpulse(ctx.Library(), ctx.Host, setup), {}, {}};
    if (!c.Impulse.Decayed)
      std::fprintf(stderr, "zelkohost: warning: '%s' still rings after %lld frames; the response is cut there\n",
                   c.Name.c_str(), static_cast<long long>(kMaxImpulseFrames));
    c.Table = Spectrum(c.Impulse, tableHz, base.Rate);
    // Has to follow the transform: FindFigures searches the table for the peak and the -3 dB
    // crossing, then refines each between neighbouring grid points.
    c.Figures = FindFigures(c.Impulse, c.Table, base.Rate);
    curves.push_back(std::move(c));
  }

  if (png) {
    const auto plotHz = PlotFrequencies(plot);
    std::vector<PlotCurve> drawn;
    for (const auto& c : curves) drawn.push_back({c.Name, Spectrum(c.Impulse, plotHz, base.Rate)});
    WriteFileBytes(out, DrawResponsePlot(drawn, plot));
  } else {
    const std::string text = Csv(curves, named);
    WriteFileBytes(out, std::vector<uint8_t>(text.begin(), text.end()));
  }
  std::printf("%s\n", FiguresJson(curves, out, base.Rate, base.Center).c_str());
  return 0;
}

}  // namespace

extern const Command kResponseCommand = {
    "response",
    "response OUT.png|OUT.csv [--rate HZ] [--set I=V]... [--center 0|1] [--curve NAME:I=V,I=V...]... [--phase]\n"
    "           [--size WxH] [--ppi N]   (magnitude and phase from 10 Hz to the Nyquist frequency)",
    RunResponse};

}  // namespace zelkohost

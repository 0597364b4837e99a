// The response measurement against the state-variable filter's transfer function, worked out
// here from the filter's equations, and the response command's files and figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <regex>

#include "base/os/modules.h"
#include "base/text.h"
#include "commands.h"
#include "files.h"
#include "graphics/dib.h"
#include "response_measure.h"

namespace zelkohost {

extern const Command kResponseCommand;

namespace {

namespace p = zelko::platform;
using Complex = std::complex<double>;

std::u16string StagedPlugin() {
  return p::FolderOf(p::ExecutablePath()) + u".." + p::PathSeparator() + u"stage" + p::PathSeparator() +
         p::LibraryFileName(u"ZelkoPlug");
}

// Control positions of parameters 0 to 4.
struct Settings {
  int Cutoff, Resonance, Low, Band, High;
  std::vector<IndexValue> List() const { return {{0, Cutoff}, {1, Resonance}, {2, Low}, {3, Band}, {4, High}}; }
};

// The coefficients as the plug-in derives them, each stored in single precision.
struct Coefficients {
  double F, Q, GL, GB, GH;
  explicit Coefficients(const Settings& s) {
    auto x = [](int v) { return double(float(v / 1024.0)); };
    auto gain = [&](int v) { return double(float(float(std::exp(x(v) * std::log(11.0)) - 1) / 10)); };
    F = float(double(float(std::exp(x(s.Cutoff) * std::log(26.0)) - 1)) * 0.04);
    Q = float(1 - 0.8 * x(s.Resonance));
    GL = gain(s.Low), GB = gain(s.Band), GH = gain(s.High);
  }
};

// One stage, with u = z^-1: low = u low + F u band, high = x - low - q u band,
// band = u band + F high, out = GL low + GB band + GH high. So
// H(z) = (GL F^2 u + GB F (1 - u) + GH (1 - u)^2) / ((1 - u)^2 + q F u (1 - u) + F^2 u).
Complex Stage(const Coefficients& c, double q, double hz, int rate) {
  const double pi = 3.14159265358979323846;
  const Complex u = std::polar(1.0, -2 * pi * hz / rate), d = 1.0 - u;
  const double f = c.F;
  return (c.GL * f * f * u + c.GB * f * d + c.GH * d * d) / (d * d + q * f * u * d + f * f * u);
}

// The second stage filters the first's output with damping 1 and the same gains.
Complex Expected(const Coefficients& c, bool x2, double hz, int rate) {
  return Stage(c, c.Q, hz, rate) * (x2 ? Stage(c, 1.0, hz, rate) : Complex(1.0));
}

double Db(Complex h) { return 20 * std::log10(std::abs(h)); }
double DegreesBetween(Complex a, Complex b) { return std::abs(std::arg(a / b)) * 180 / 3.14159265358979323846; }

struct Response : testing::Test {
  Context Ctx;
  void SetUp() override {
    Ctx.PluginPath = StagedPlugin();
    Ctx.Host.Quiet = true;
  }
  // The largest gain and phase differences from the analytic curve where it is above -60 dB.
  struct Deviation {
    double Db = 0, Degrees = 0;
    size_t Compared = 0;
  };
  Deviation Compare(const Settings& s, int rate, bool x2) {
    ResponseSetup setup;
    setup.Rate = rate;
    setup.Settings = s.List();
    if (x2) setup.Settings.push_back({5, 1});
    const ImpulseResponse h = MeasureImpulse(Ctx.Library(), Ctx.Host, setup);
    EXPECT_TRUE(h.Decayed);
    const Coefficients c(s);
    Deviation d;
    for (const SpectrumPoint& point : Spectrum(h, LogFrequencies(rate, 100), rate)) {
      const Complex expected = Expected(c, x2, point.Hz, rate);
      if (Db(expected) <= -60) continue;
      ++d.Compared;
      d.Db = std::max(d.Db, std::fabs(point.Db() - Db(expected)));
      d.Degrees = std::max(d.Degrees, DegreesBetween(Complex(point.Re, point.Im), expected));
    }
    return d;
  }
  std::string Run(std::vector<std::string> args) {
    testing::internal::CaptureStdout();
    try {
      kResponseCommand.Run(Ctx, args);
    } catch (...) {
      testing::internal::GetCapturedStdout();
      throw;
    }
    return testing::internal::GetCapturedStdout();
  }
};

// The settings differ from the initial ones, so a measurement that did not let the coefficient
// ramps settle before the impulse would miss the transfer function at once.
const struct {
  Settings S;
  int Rate;
} kCases[] = {
    {{1024, 205, 1024, 0, 512}, 48000},   // the initial settings: cutoff coefficient 1
    {{420, 900, 1024, 0, 0}, 48000},      // dark resonant low pass
    {{600, 600, 0, 1024, 0}, 44100},      // band pass
    {{800, 0, 0, 0, 1024}, 96000},        // high pass, damping 1
    {{300, 1024, 700, 300, 200}, 48000},  // a mix at the strongest resonance
    {{100, 512, 1024, 0, 0}, 44100},      // low cutoff: a long response
    {{30, 800, 1024, 512, 0}, 48000},     // cutoff near 30 Hz, resonant
    {{1024, 1024, 512, 512, 512}, 22050},
};

TEST_F(Response, one_stage_matches_the_state_variable_transfer_function) {
  for (const auto& c : kCases) {
    const Deviation d = Compare(c.S, c.Rate, false);
    SCOPED_TRACE(testing::Message() << "cutoff " << c.S.Cutoff << ", resonance " << c.S.Resonance << " at " << c.Rate);
    EXPECT_GT(d.Compared, 100u);
    EXPECT_LT(d.Db, 0.01);
    EXPECT_LT(d.Degrees, 0.05);
  }
}

TEST_F(Response, x2_is_the_first_stage_times_a_second_with_damping_1) {
  for (const auto& c : {kCases[0], kCases[1], kCases[2], kCases[3]}) {
    const Deviation d = Compare(c.S, c.Rate, true);
    SCOPED_TRACE(testing::Message() << "cutoff " << c.S.Cutoff << ", resonance " << c.S.Resonance << " at " << c.Rate);
    EXPECT_GT(d.Compared, 100u);
    EXPECT_LT(d.Db, 0.01);
    EXPECT_LT(d.Degrees, 0.05);
  }
  // Without resonance both stages are the same filter: X 2 squares its response.
  const Settings s{500, 0, 1024, 0, 300};
  const Coefficients c(s);
  EXPECT_EQ(c.Q, 1.0);
  for (double hz : {100.0, 1000.0, 5000.0}) {
    const Complex one = Stage(c, c.Q, hz, 48000);
    EXPECT_NEAR(std::abs(Expected(c, true, hz, 48000) - one * one), 0.0, 1e-12);
  }
  EXPECT_LT(Compare(s, 48000, true).Db, 0.01);
}

TEST_F(Response, center_takes_out_what_lies_below_its_corner) {
  ResponseSetup setup;
  setup.Center = true;
  const ImpulseResponse h = MeasureImpulse(Ctx.Library(), Ctx.Host, setup);
  double dc = 0;
  for (double v : h.Samples) dc += v;
  EXPECT_LT(std::fabs(dc), 1e-3);
  const auto points = Spectrum(h, {1000.0}, setup.Rate);
  EXPECT_NEAR(points[0].Db(), Db(Expected(Coefficients({1024, 205, 1024, 0, 512}), false, 1000, 48000)), 0.01);
}

TEST_F(Response, frequencies_run_from_10_hz_to_nyquist_on_a_log_axis) {
  const auto hz = LogFrequencies(44100, 100);
  ASSERT_GT(hz.size(), 300u);
  EXPECT_EQ(hz.front(), 10.0);
  EXPECT_EQ(hz.back(), 22050.0);
  EXPECT_NEAR(hz[100], 100.0, 1e-9);
  for (size_t i = 1; i + 1 < hz.size(); ++i) EXPECT_NEAR(hz[i] / hz[i - 1], std::pow(10.0, 0.01), 1e-12);
  EXPECT_LT(hz[hz.size() - 2], 22050.0);
  const auto even = EvenLogFrequencies(48000, 7);
  ASSERT_EQ(even.size(), 8u);
  EXPECT_EQ(even.front(), 10.0);
  EXPECT_EQ(even.back(), 24000.0);
}

TEST_F(Response, fixed_text_rounds_without_the_c_library) {
  const struct {
    double Value;
    int Decimals;
    const char* Text;
  } cases[] = {{0.0, 3, "0.000"},       {-0.0004, 3, "0.000"},     {-0.0006, 3, "-0.001"}, {12.34567, 4, "12.3457"},
               {-180.0, 3, "-180.000"}, {22050.0, 3, "22050.000"}, {7.5, 0, "8"},          {0.05, 1, "0.1"}};
  for (const auto& c : cases) EXPECT_EQ(FixedText(c.Value, c.Decimals), c.Text) << c.Value;
  EXPECT_EQ(FixedText(-INFINITY, 4), "-inf");
}

TEST_F(Response, csv_has_a_row_per_frequency_and_columns_per_curve) {
  const std::string file = "response_test.csv";
  Run({file, "--rate", "44100", "--set", "1=900"});
  const auto bytes = ReadSmallFile(file, 1 << 20, "a table");
  const std::string text(bytes.begin(), bytes.end());
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  ASSERT_EQ(lines.size(), LogFrequencies(44100, 100).size() + 1);
  EXPECT_EQ(lines[0], "hz,db,phase_deg");
  EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(10\.000,-?\d+\.\d{4},-?\d+\.\d{3})"))) << lines[1];
  EXPECT_EQ(lines.back().substr(0, 10), "22050.000,");

  Run({file, "--curve", "open:", "--curve", "dark, resonant:0=300,1=900"});
  const auto named = ReadSmallFile(file, 1 << 20, "a table");
  const std::string header(named.begin(), std::find(named.begin(), named.end(), '\n'));
  EXPECT_EQ(header, "hz,open db,open phase_deg,\"dark, resonant db\",\"dark, resonant phase_deg\"");
}

TEST_F(Response, figures_are_the_analytic_peak_and_minus_3_db_point) {
  const Settings s{420, 900, 1024, 0, 0};
  const std::string json = Run({"response_test.csv", "--curve", "dark:0=420,1=900,4=0"});
  std::smatch m;
  ASSERT_TRUE(
      std::regex_search(json, m, std::regex(R"("peak":\{"hz":([0-9.]+),"db":([0-9.-]+)\},"minus3db_hz":([0-9.]+))")))
      << json;
  // The analytic curve searched densely on the log axis.
  const Coefficients c(s);
  double peakHz = 0, peakDb = -1e9, minus3 = 0;
  for (double hz = 100; hz < 5000; hz *= 1.00001) {
    const double db = Db(Expected(c, false, hz, 48000));
    if (db > peakDb) peakDb = db, peakHz = hz;
    if (hz > peakHz && minus3 == 0 && db < -3) minus3 = hz;
  }
  EXPECT_NEAR(std::stod(m[1]), peakHz, peakHz * 2e-5);
  EXPECT_NEAR(std::stod(m[2]), peakDb, 1e-3);
  EXPECT_NEAR(std::stod(m[3]), minus3, minus3 * 2e-5);
  EXPECT_NE(json.find("\"dc_db\":0.0000"), std::string::npos) << json;
  // A band pass passes no DC: no -3 dB point below its peak.
  const std::string band = Run({"response_test.csv", "--set", "2=0", "--set", "3=1024", "--set", "4=0"});
  EXPECT_NE(band.find("\"minus3db_hz\":null"), std::string::npos) << band;
  EXPECT_EQ(band.find("\"peak\":null"), std::string::npos) << band;
}

TEST_F(Response, a_silent_curve_has_no_figures_and_minus_infinite_gains) {
  const std::string file = "response_test.csv";
  const std::string json = Run({file, "--set", "2=0", "--set", "4=0"});
  EXPECT_NE(json.find("\"dc_db\":null,\"peak\":null,\"minus3db_hz\":null"), std::string::npos) << json;
  const auto bytes = ReadSmallFile(file, 1 << 20, "a table");
  EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("\n10.000,-inf,0.000\n"), std::string::npos);
  Run({"response_test.png", "--set", "2=0", "--set", "4=0"});  // draws an empty plot
}

TEST_F(Response, png_is_drawn_at_the_density_asked) {
  for (int ppi : {96, 192}) {
    const std::string file = std::string(ZELKO_TEST_ARTIFACTS) + "/response_" + std::to_string(ppi) + ".png";
    Run({file, "--ppi", std::to_string(ppi), "--phase", "--curve", "default:", "--curve", "dark:0=420,1=900,4=0",
         "--curve", "band pass:0=600,1=600,2=0,3=1024,4=0", "--curve", "X 2 on:5=1"});
    zelko::graphics::TDIB dib;
    dib.LoadFromFile(zelko::Utf8ToUtf16(file));
    EXPECT_EQ(dib.Width(), 720 * ppi / 96);
    EXPECT_EQ(dib.Height(), 400 * ppi / 96);
    EXPECT_EQ(dib.PPI, ppi);
  }
  Run({"response_test.png", "--size", "400x240"});
  zelko::graphics::TDIB small;
  small.LoadFromFile(u"response_test.png");
  EXPECT_EQ(small.Width(), 400);
  EXPECT_EQ(small.Height(), 240);
}

TEST_F(Response, refuses_what_it_cannot_do_before_measuring) {
  const std::vector<std::vector<std::string>> cases = {
      {"out.wav"},
      {"out.png", "extra.png"},
      {"out.png", "--size", "100x100"},
      {"out.png", "--size", "800"},
      {"out.png", "--ppi", "20"},
      {"out.png", "--size", "4000x3000", "--ppi", "480"},
      {"out.csv", "--ppi", "192"},
      {"out.png", "--curve", "no settings"},
      {"out.png", "--curve", ":0=1"},
      {"out.png", "--curve", "a:0"},
      {"out.png", "--center", "2"},
      {"out.png", "--rate", "100"},
      {"out.png", "--bogus"},
      {"out.png", "--curve", "1:", "--curve", "2:", "--curve", "3:", "--curve", "4:", "--curve", "5:", "--curve",
       "6:", "--curve", "7:", "--curve", "8:", "--curve", "9:"},
  };
  for (const auto& args : cases) {
    EXPECT_THROW(Run(args), UsageError) << args.back();
    EXPECT_FALSE(p::FileExists(zelko::Utf8ToUtf16(args[0])));
  }
}

}  // namespace
}  // namespace zelkohost

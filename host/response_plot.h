#pragma once
// The picture of `response`: magnitude (and phase) curves over a logarithmic frequency axis,
// drawn with the project's own surface, vector renderer and font cache, and saved as PNG.
#include <string>
#include <vector>

#include "response_measure.h"

namespace zelkohost {

struct PlotOptions {
  int Width = 720, Height = 400;  // at 96 pixels per inch
  int Ppi = 96;
  int32_t Rate = 48000;
  bool Phase = false;
  bool Center = false;
  // The folder holding the font-cache and renderer libraries and Artwork/Fonts (the plug-in's).
  std::u16string LibraryFolder;
};

struct PlotCurve {
  std::string Name;
  std::vector<SpectrumPoint> Points;  // on PlotFrequencies(options), ascending
};

// The image's size in device pixels.
struct PlotPixels {
  int Width, Height;
};
PlotPixels DevicePixels(const PlotOptions& options);

// The frequencies a curve is drawn through: one for every device pixel across the plot.
std::vector<double> PlotFrequencies(const PlotOptions& options);

// The PNG file's bytes. Loads the font-cache and renderer libraries from LibraryFolder on first
// use; throws HostError when they are missing.
std::vector<uint8_t> DrawResponsePlot(const std::vector<PlotCurve>& curves, const PlotOptions& options);

}  // namespace zelkohost

// gallery: images of what the drawing code produces, for a person to look at, and a
// converter between the image formats the surface reads and writes.
#include <cstdio>
#include <string>
#include <vector>

#include "base/text.h"
#include "gallery.h"
#include "graphics/dib.h"
#include "platform/console.h"

namespace {

// Loading and saving have their own try blocks so that the message names the file that failed.
// Messages go to stderr and the result line to stdout, which therefore stays empty unless the save
// succeeded.
int Convert(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: gallery convert IN OUT\n");
    return 2;
  }
  using namespace zelko;
  graphics::TDIB dib;
  try {
    dib.LoadFromFile(Utf8ToUtf16(args[0]));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gallery: %s: %s\n", args[0].c_str(), e.what());
    return 1;
  }
  // An empty file reads as no image rather than failing; there is nothing to convert.
  if (dib.GetEmpty()) {
    std::fprintf(stderr, "gallery: %s: the file holds no image\n", args[0].c_str());
    return 1;
  }
  try {
    dib.SaveToFile(Utf8ToUtf16(args[1]));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gallery: %s: %s\n", args[1].c_str(), e.what());
    return 1;
  }
  std::printf("{\"width\":%d,\"height\":%d,\"bits\":%d,\"ppi\":%d}\n", dib.Width(), dib.Height(), dib.BitCount(),
              dib.PPI);
  return 0;
}

// Takes the arguments by value because it erases each --ppi pair as it reads it; what remains must
// be the output folder alone. A value that is not a number makes std::stoi throw, which main
// reports with exit code 1.
int Render(std::vector<std::string> args) {
  std::vector<int> densities;
  // The index stays put after an erase, since the next argument has moved into its place. With
  // "out --ppi 96 --ppi 192", i stops at 1, both pairs are removed there, and "out" is left with
  // densities 96 and 192.
  for (size_t i = 0; i < args.size();) {
    if (args[i] == "--ppi" && i + 1 < args.size()) {
      densities.push_back(std::stoi(args[i + 1]));
      args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
    } else {
      ++i;
    }
  }
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: gallery render OUT_DIR [--ppi N]...\n");
    return 2;
  }
  if (densities.empty()) densities = {96, 120, 144, 192};
  return gallery::RenderAll(args[0], densities);
}

}  // namespace

int main(int argc, char** argv) {
  zelko::platform::UseBinaryConsole();
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::fprintf(stderr, "usage: gallery render OUT_DIR [--ppi N]... | gallery convert IN OUT\n");
    return 2;
  }
  const std::string command = args.front();
  args.erase(args.begin());
  // Wrong usage returns 2 and failed work returns 1, so a calling script can tell them apart.
  try {
    if (command == "convert") return Convert(args);
    if (command == "render") return Render(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gallery: %s\n", e.what());
    return 1;
  }
  std::fprintf(stderr, "gallery: unknown command '%s'\n", command.c_str());
  return 2;
}

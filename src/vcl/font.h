#pragma once
// The component library's font description, as forms and controls carry it.
#include <cstdint>
#include <string>

namespace zelko::vcl {

struct TFont {
  std::u16string Name = u"Tahoma";
  int Size = 8;      // points
  int Height = -11;  // pixels; negative = character height without internal leading
  bool Bold = false;
  bool Italic = false;
  int32_t Color = 0;  // platform colour 0x00BBGGRR, or a system colour
};

}  // namespace zelko::vcl

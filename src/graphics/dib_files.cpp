// Image files by extension.
#include <cstring>

#include "base/text.h"
#include "graphics/dib.h"
#include "platform/file_io.h"

namespace zelko::graphics {
namespace {

// Returns the last extension with its dot, upper-cased for ASCII letters only, or an empty string.
// A dot before the last separator belongs to a folder: "a.b/c" gives nothing, "x/y.tar.Png" gives
// ".PNG".
std::u16string UpperExtension(const std::u16string& name) {
  const size_t dot = name.find_last_of(u'.');
  const size_t sep = name.find_last_of(u"\\/");
  if (dot == std::u16string::npos || (sep != std::u16string::npos && sep > dot)) return {};
  std::u16string ext = name.substr(dot);
  for (char16_t& c : ext)
    if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
  return ext;
}

// A graphic of the kind registered for the extension, when that kind is not a surface (those
// and unknown extensions read the stream format).
std::unique_ptr<vcl::TGraphic> OtherKindFor(const std::u16string& ext) {
  if (ext.empty() || ext == u".BMP") return nullptr;
  std::unique_ptr<vcl::TGraphic> graphic = vcl::TPicture::GraphicForExtension(ext);
  if (dynamic_cast<TDIB*>(graphic.get())) return nullptr;
  return graphic;
}

}  // namespace

void TDIB::LoadFromFile(const std::u16string& name) {
  std::vector<uint8_t> bytes;
  if (!platform::ReadWholeFile(name, bytes)) throw std::runtime_error("Cannot open file \"" + Utf16ToUtf8(name) + "\"");
  const std::u16string ext = UpperExtension(name);
  const bool pngData = bytes.size() >= 4 && std::memcmp(bytes.data(), "\x89PNG", 4) == 0;
  if (ext == u".PNG" || (ext != u".BMP" && ext != u".TGA" && pngData)) {
    LoadFromPNG(bytes.data(), bytes.size());
  } else if (ext == u".TGA") {
    LoadFromTarga(bytes.data(), bytes.size());
  } else if (std::unique_ptr<vcl::TGraphic> other = OtherKindFor(ext)) {
    // A picture format of another graphic kind: it reads its own file and draws itself here.
    TMemoryStream stream(std::move(bytes));
    other->LoadFromStream(stream);
    Assign(other.get());
    DropHandle();
  } else {
    TMemoryStream stream(std::move(bytes));
    LoadFromStream(stream);
  }
}

void TDIB::SaveToFile(const std::u16string& name, bool fastSaving) {
  // Neither format has a valid form for no pixels; writing nothing would look like success.
  if (GetEmpty()) throw std::runtime_error("Cannot save \"" + Utf16ToUtf8(name) + "\": the image is empty");
  // The whole file is built in memory before WriteWholeFile is called, so an encoder that throws
  // leaves an existing file untouched.
  std::vector<uint8_t> bytes;
  if (UpperExtension(name) == u".PNG") {
    bytes = SaveToPNG(fastSaving);
  } else {
    TMemoryStream stream;
    SaveToStream(stream);
    bytes = stream.Bytes();
  }
  if (!platform::WriteWholeFile(name, bytes.data(), bytes.size()))
    throw std::runtime_error("Cannot create file \"" + Utf16ToUtf8(name) + "\"");
}

}  // namespace zelko::graphics

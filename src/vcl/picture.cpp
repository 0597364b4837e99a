/*
 * Loads, saves and copies images through a common graphic base and a process-wide registry of
 * factories. A load by file name or clipboard format looks up a factory, lets the new graphic read
 * the data, and only then hands it to SetGraphic, which replaces the old one and fires OnChange.
 * The base graphic's file and form-property routines all go through an in-memory stream, so a
 * descendant needs to supply only the stream methods to get them.
 */
#include "vcl/picture.h"

#include <algorithm>

#include "base/text.h"
#include "platform/file_io.h"
#include "vcl/stream.h"

namespace zelko::vcl {

// ---- TGraphic -------------------------------------------------------------------------------

void TGraphic::SetSize(int, int) { throw EInvalidGraphic("This graphic cannot change its size"); }

void TGraphic::Assign(const TGraphic* source) {
  if (source == this) return;
  // The source does the copying, as it knows its own layout. The base AssignTo returns false, so a
  // pair of kinds that neither side handles ends in the throw below, as does a null source.
  if (source && source->AssignTo(*this)) return;
  throw EConvertError(source ? "Cannot assign this graphic to that one" : "Cannot assign nothing to a graphic");
}

bool TGraphic::AssignTo(TGraphic&) const { return false; }

void TGraphic::LoadFromFile(const std::u16string& name) {
  std::vector<uint8_t> bytes;
  // The file is read whole before LoadFromStream runs, so a file that cannot be read leaves the
  // graphic as it was.
  if (!platform::ReadWholeFile(name, bytes)) throw std::runtime_error("Cannot open file \"" + Utf16ToUtf8(name) + "\"");
  TMemoryStream stream(std::move(bytes));
  LoadFromStream(stream);
}

void TGraphic::SaveToFile(const std::u16string& name) {
  TMemoryStream stream;
  // The graphic is written to memory first: if SaveToStream throws, the file on disk has not been
  // touched.
  SaveToStream(stream);
  if (!platform::WriteWholeFile(name, stream.Bytes().data(), stream.Bytes().size()))
    throw std::runtime_error("Cannot create file \"" + Utf16ToUtf8(name) + "\"");
}

void TGraphic::LoadFromClipboardFormat(uint32_t, platform::GlobalBlock) {
  throw EInvalidGraphic("This graphic has no clipboard format");
}

void TGraphic::SaveToClipboardFormat(uint32_t&, platform::GlobalBlock&) {
  throw EInvalidGraphic("This graphic has no clipboard format");
}

void ReadGraphicProperty(TGraphic& graphic, std::u16string_view property, const std::vector<uint8_t>& data) {
  // The name must match exactly, letter case included, and is checked before the graphic sees the
  // bytes.
  if (property != graphic.DataPropertyName())
    throw EInvalidGraphic("Property " + Utf16ToUtf8(std::u16string(property)) + " does not exist");
  TMemoryStream stream(data);
  graphic.ReadData(stream);
}

std::vector<uint8_t> WriteGraphicProperty(TGraphic& graphic) {
  TMemoryStream stream;
  graphic.WriteData(stream);
  return stream.Bytes();
}

// ---- The registry of picture formats ----------------------------------------------------------

namespace {

struct TFileFormatEntry {
  TPictureFileFormat Format;
  TGraphicFactory Factory;
  // A token compared by address in UnregisterGraphicClass and never dereferenced.
  const void* Owner;
};
struct TClipboardFormatEntry {
  uint32_t Format;
  TGraphicFactory Factory;
  const void* Owner;
};
struct TFormatRegistry {
  std::vector<TFileFormatEntry> Files;  // latest first
  std::vector<TClipboardFormatEntry> Clipboard;
};

// Made on first use, so kinds may register while the process starts, in any order.
TFormatRegistry& Registry() {
  static TFormatRegistry registry;
  return registry;
}

// Both registration and lookup pass through here, so ".BMP" and "bmp" meet as "bmp". One leading
// dot goes, and only the letters A to Z are lowered.
std::u16string NormalExtension(std::u16string ext) {
  if (!ext.empty() && ext.front() == u'.') ext.erase(0, 1);
  for (char16_t& c : ext)
    if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
  return ext;
}

std::u16string ExtensionOf(const std::u16string& name) {
  const size_t dot = name.find_last_of(u'.');
  const size_t sep = name.find_last_of(u"\\/");
  // A dot before the last separator belongs to a folder: "v1.2/readme" has its dot at 2 and its
  // separator at 4, so the result is empty. "a.tar.gz" gives "gz".
  if (dot == std::u16string::npos || (sep != std::u16string::npos && sep > dot)) return {};
  return name.substr(dot + 1);
}

}  // namespace

void TPicture::RegisterFileFormat(const std::u16string& extension, const std::u16string& description,
                                  TGraphicFactory factory, const void* owner) {
  auto& files = Registry().Files;
  // Inserting at the front lets the search in GraphicForExtension stop at the first match and
  // still find the latest registration.
  files.insert(files.begin(), {{NormalExtension(extension), description}, std::move(factory), owner});
}

void TPicture::RegisterClipboardFormat(uint32_t format, TGraphicFactory factory, const void* owner) {
  auto& formats = Registry().Clipboard;
  formats.insert(formats.begin(), {format, std::move(factory), owner});
}

void TPicture::UnregisterGraphicClass(const void* owner) {
  auto& r = Registry();
  // One call clears the owner's entries from both lists; entries others made for the same
  // extension then come into effect again.
  std::erase_if(r.Files, [owner](const TFileFormatEntry& e) { return e.Owner == owner; });
  std::erase_if(r.Clipboard, [owner](const TClipboardFormatEntry& e) { return e.Owner == owner; });
}

std::vector<TPictureFileFormat> TPicture::FileFormats() {
  std::vector<TPictureFileFormat> formats;
  for (const TFileFormatEntry& e : Registry().Files) formats.push_back(e.Format);
  return formats;
}

bool TPicture::SupportsClipboardFormat(uint32_t format) {
  const auto& formats = Registry().Clipboard;
  return std::any_of(formats.begin(), formats.end(), [format](const auto& e) { return e.Format == format; });
}

std::unique_ptr<TGraphic> TPicture::GraphicForExtension(std::u16string extension) {
  extension = NormalExtension(std::move(extension));
  for (const TFileFormatEntry& e : Registry().Files)
    if (e.Format.Extension == extension) return e.Factory();
  return nullptr;
}

// ---- TPicture -------------------------------------------------------------------------------

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic) {
  // The old graphic is destroyed here, so pointers obtained earlier from Graphic() end with it.
  // OnChange comes after, when the listener already sees the new one.
  GraphicValue = std::move(graphic);
  OnChange(this);
}

void TPicture::Assign(const TPicture* source) {
  if (source == this) return;
  // The clone is complete before SetGraphic releases the old graphic, so a Clone that throws
  // leaves this picture unchanged.
  SetGraphic(source && source->GraphicValue ? source->GraphicValue->Clone() : nullptr);
}

void TPicture::AssignGraphic(const TGraphic* graphic) {
  // Passing in the graphic already held is no change: no copy is made and OnChange stays silent.
  if (graphic && graphic == GraphicValue.get()) return;
  SetGraphic(graphic ? graphic->Clone() : nullptr);
}

void TPicture::LoadFromFile(const std::u16string& name) {
  const std::u16string ext = ExtensionOf(name);
  std::unique_ptr<TGraphic> graphic = GraphicForExtension(ext);
  if (!graphic) throw EInvalidGraphic("Unknown picture file extension (." + Utf16ToUtf8(ext) + ")");
  // Loading fills the new graphic before it is installed; if it throws, the picture keeps its old
  // one.
  graphic->LoadFromFile(name);
  SetGraphic(std::move(graphic));
}

void TPicture::SaveToFile(const std::u16string& name) {
  if (GraphicValue) GraphicValue->SaveToFile(name);
}

void TPicture::LoadFromClipboardFormat(uint32_t format, platform::GlobalBlock data) {
  // Only the latest entry for the format is tried. An exception from its graphic goes to the
  // caller and no earlier entry gets a turn.
  for (const TClipboardFormatEntry& e : Registry().Clipboard)
    if (e.Format == format) {
      std::unique_ptr<TGraphic> graphic = e.Factory();
      graphic->LoadFromClipboardFormat(format, data);
      SetGraphic(std::move(graphic));
      return;
    }
  throw EInvalidGraphic("Unsupported clipboard format");
}

void TPicture::SaveToClipboardFormat(uint32_t& format, platform::GlobalBlock& data) {
  // Both results are reset first, so an empty picture reports format 0 and a null block.
  format = 0;
  data = nullptr;
  if (GraphicValue) GraphicValue->SaveToClipboardFormat(format, data);
}

}  // namespace zelko::vcl

#pragma once
// TGraphic: the base of every image kind of the component library (it draws itself on a
// canvas, has a size, loads and saves through streams, files and the clipboard, copies from
// and to other graphics and tells every change). TPicture holds one graphic, owns it, copies
// it on Assign and tells its owner about every change; it also keeps the registry of picture
// formats (by file extension and by clipboard format) that image kinds register themselves in.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clipboard.h"
#include "vcl/events.h"
#include "vcl/types.h"

namespace zelko::vcl {

class TCanvas;
class TStream;

// Unreadable image data, or an operation the graphic does not offer.
class EInvalidGraphic : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// A graphic that cannot take the other's contents.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TGraphic : public TObject {
 public:
  // Draws the graphic into the rectangle of the canvas.
  virtual void Draw(TCanvas& canvas, const TRect& rect) = 0;
  int Width() const { return GetWidth(); }
  int Height() const { return GetHeight(); }
  bool Empty() const { return GetEmpty(); }
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  virtual bool GetEmpty() const { return GetWidth() <= 0 || GetHeight() <= 0; }
  // A new size; what becomes of the pixels is the graphic's matter.
  virtual void SetSize(int width, int height);
  // The canvas that draws on the graphic's own pixels, for graphics that have one.
  virtual TCanvas* Canvas() { return nullptr; }

  // Takes the source's contents: asks the source to put them here (AssignTo); throws
  // EConvertError when it cannot. Descendants take the kinds they know first.
  virtual void Assign(const TGraphic* source);
  // Puts this graphic's contents into dest; false when it does not know how.
  virtual bool AssignTo(TGraphic& dest) const;
  virtual std::unique_ptr<TGraphic> Clone() const = 0;

  virtual void LoadFromStream(TStream& stream) = 0;
  virtual void SaveToStream(TStream& stream) = 0;
  // Through the streams, by default.
  virtual void LoadFromFile(const std::u16string& name);
  virtual void SaveToFile(const std::u16string& name);
  // A clipboard format and its block; the graphics that have none throw EInvalidGraphic.
  virtual void LoadFromClipboardFormat(uint32_t format, platform::GlobalBlock data);
  virtual void SaveToClipboardFormat(uint32_t& format, platform::GlobalBlock& data);

  // Form descriptions carry a graphic's pixels as one binary property: its name and the
  // bytes ReadData takes and WriteData gives (by default the stream form).
  virtual std::u16string DataPropertyName() const { return u"Data"; }
  virtual void ReadData(TStream& stream) { LoadFromStream(stream); }
  virtual void WriteData(TStream& stream) { SaveToStream(stream); }

  TNotifyEvent OnChange;

 protected:
  // The contents changed.
  virtual void Changed() { OnChange(this); }
};

// The binary property of a form description: data for the property of that name (which must
// be the graphic's DataPropertyName, else EInvalidGraphic), and the data to write for it.
void ReadGraphicProperty(TGraphic& graphic, std::u16string_view property, const std::vector<uint8_t>& data);
std::vector<uint8_t> WriteGraphicProperty(TGraphic& graphic);

using TGraphicFactory = std::function<std::unique_ptr<TGraphic>()>;

struct TPictureFileFormat {
  std::u16string Extension;  // without the dot, in lower case
  std::u16string Description;
};

class TPicture : public TObject {
 public:
  TPicture() = default;
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;

  TGraphic* Graphic() const { return GraphicValue.get(); }
  // Takes the graphic over (null empties the picture).
  void SetGraphic(std::unique_ptr<TGraphic> graphic);
  // A copy of the source's graphic; null or an empty source empties this one.
  void Assign(const TPicture* source);
  // A copy of the graphic (null empties the picture).
  void AssignGraphic(const TGraphic* graphic);

  int Width() const { return GraphicValue ? GraphicValue->Width() : 0; }
  int Height() const { return GraphicValue ? GraphicValue->Height() : 0; }
  bool Empty() const { return !GraphicValue || GraphicValue->Empty(); }

  // A graphic of the kind registered for the file's extension, loaded from the file; an
  // extension no kind is registered for throws EInvalidGraphic.
  void LoadFromFile(const std::u16string& name);
  // Nothing for an empty picture.
  void SaveToFile(const std::u16string& name);
  // A graphic of the kind registered for the clipboard format, loaded from the block.
  void LoadFromClipboardFormat(uint32_t format, platform::GlobalBlock data);
  void SaveToClipboardFormat(uint32_t& format, platform::GlobalBlock& data);

  // The registry. A kind registers under an owner token and leaves with it; a later
  // registration of an extension or format comes before an earlier one.
  static void RegisterFileFormat(const std::u16string& extension, const std::u16string& description,
                                 TGraphicFactory factory, const void* owner);
  static void RegisterClipboardFormat(uint32_t format, TGraphicFactory factory, const void* owner);
  static void UnregisterGraphicClass(const void* owner);
  static std::vector<TPictureFileFormat> FileFormats();
  static bool SupportsClipboardFormat(uint32_t format);
  // A new graphic of the kind registered for the extension (with or without the dot, any
  // letter case), or null.
  static std::unique_ptr<TGraphic> GraphicForExtension(std::u16string extension);

  TNotifyEvent OnChange;

 private:
  std::unique_ptr<TGraphic> GraphicValue;
};

}  // namespace zelko::vcl

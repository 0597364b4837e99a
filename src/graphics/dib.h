#pragma once
// TDIB: the drawing surface of the user interface. 32-bit pixels are 0xAARRGGBB words
// (bytes B, G, R, A), rows top-down; other depths exist for loading, saving and converting.
// Drawing coordinates are relative to a movable origin and clipped by ClipRect. It is a graphic
// of the component library: it draws on canvases, has a canvas of its own, copies from and to
// other graphics, and is the picture format "dib" and the clipboard format CF_DIB.
#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "graphics/pixel_format.h"
#include "graphics/stream.h"
#include "platform/clipboard.h"
#include "platform/gdi_surface.h"
#include "vcl/canvas.h"
#include "vcl/component.h"
#include "vcl/picture.h"

namespace zelko::graphics {

// The component library's rectangle: the surface's clip and the controls' bounds are one type.
using TRect = vcl::TRect;
TRect Intersect(const TRect& a, const TRect& b);

// Unreadable or unacceptable image data.
class EInvalidGraphic : public vcl::EInvalidGraphic {
 public:
  EInvalidGraphic() : vcl::EInvalidGraphic("DIB is invalid") {}
};
// The system could not make a device-backed image, or the size is beyond what we hold.
class EOutOfResources : public std::runtime_error {
 public:
  EOutOfResources() : std::runtime_error("DIB cannot be made") {}
};

// Largest images we make or read: beyond these, dimensions from files are refused.
inline constexpr int kMaxDIBDimension = 32768;
inline constexpr size_t kMaxDIBBytes = size_t(256) << 20;
// WidthBytes, or -1 when the image would exceed the limits above.
int64_t CheckedImageBytes(int width, int height, int bitCount, int* widthBytes);

class TDIBSharedImage {
 public:
  TDIBSharedImage() = default;
  ~TDIBSharedImage();
  TDIBSharedImage(const TDIBSharedImage&) = delete;
  TDIBSharedImage& operator=(const TDIBSharedImage&) = delete;

  int BitCount = 0;
  std::vector<uint8_t> BitmapInfo;  // header, masks (16 bits), colour table
  int BitmapInfoSize = 0;
  std::array<TRGBQuad, 256> ColorTable{};
  int ColorTableCount = 0;
  TDIBPixelFormat PixelFormat{};
  platform::TGdiSection* Section = nullptr;  // DC and DIB section of a GDI-backed image
  uint8_t* Bits = nullptr;
  size_t Size = 0;
  int WidthBytes = 0, Width = 0, Height = 0;
  bool Compressed = false;  // RLE data still to decode (never left set by our readers)
  bool InMemory = true;
  bool PaletteChanged = false;
  platform::PaletteHandle Palette = nullptr;
  bool External = false;  // Bits belong to someone else

  void* DC() const { return Section ? platform::GdiSectionDC(Section) : nullptr; }
  // Builds header and pixel store. Throws EOutOfResources when the section cannot be made.
  void Make(int width, int height, int bitCount, const TDIBPixelFormat& format, const TRGBQuad* colors, bool inMemory);
  void WriteColorTable();  // into BitmapInfo and the section
  platform::PaletteHandle GetPalette();
  void ReleasePalette();

 private:
  std::unique_ptr<uint8_t[]> Heap_;
};

// Link to the vector renderer drawing into a surface (made by the primitives on first use).
class TDIBRendererLink {
 public:
  virtual ~TDIBRendererLink() = default;
  virtual void SetTranslation(int x, int y) = 0;
  virtual void SetClipBox(const TRect& box) = 0;
};

struct TMargins {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

class TDIB;

// The canvas of a surface: the component library's canvas on the surface's own device context
// (made device-backed when asked for it), valid while that handle exists. Before each drawing
// the surface's pixels become its own (Unshare), and after it the surface tells the change.
class TDIBCanvas : public vcl::TCanvas {
 public:
  explicit TDIBCanvas(TDIB& dib) : Dib(dib) {}

 protected:
  void CreateHandle() override;
  void Changing() override;
  void Changed() override;

 private:
  TDIB& Dib;
};

class TDIB : public vcl::TGraphic {
 public:
  TDIB();
  TDIB(int width, int height, int bitCount, bool inMemory);  // CreateSize
  TDIB(const TDIB& source, bool copyPixels);                 // CreateCopy
  static std::unique_ptr<TDIB> CreateOnMemory(void* bits, int bitCount, int widthBytes, int width, int height);
  ~TDIB() override;
  TDIB(const TDIB&) = delete;
  TDIB& operator=(const TDIB&) = delete;

  // Storage.
  void SetSize(int width, int height, int bitCount);
  // The graphic's size change: the current depth, 24 bits for an empty surface.
  void SetSize(int width, int height) override;
  void SetWidth(int width);
  void SetHeight(int height);
  void SetBitCount(int bitCount);  // converts the pixels
  // A new private image of that size and memory kind, whatever the current one is.
  void Recreate(int width, int height, int bitCount, bool inMemory);
  void Clear();
  bool GetEmpty() const override { return Image_->Bits == nullptr; }
  // Null empties; a surface shares the source's image (and takes its PPI); any other graphic
  // is drawn into a new 24-bit image of its size.
  void Assign(const vcl::TGraphic* source) override;
  // The picture's graphic, as Assign.
  void AssignPicture(const vcl::TPicture* picture) { Assign(picture ? picture->Graphic() : nullptr); }
  // Into another graphic that has a canvas: sized to this one and drawn on.
  bool AssignTo(vcl::TGraphic& dest) const override;
  // Into a picture: a copy (sharing the pixels).
  void AssignToPicture(vcl::TPicture& picture) const { picture.AssignGraphic(this); }
  std::unique_ptr<vcl::TGraphic> Clone() const override;
  void Unshare(bool inMemory);
  void NeedHandle();
  void DropHandle();
  void* Handle();  // the image's DC, made device-backed first; null when empty
  // Made on first use; drawing through it makes the pixels private first.
  vcl::TCanvas* Canvas() override;
  bool IsShared() const { return Image_.use_count() > 1; }
  const TDIBSharedImage& Image() const { return *Image_; }

  int Width() const { return Width_; }
  int Height() const { return Height_; }
  int GetWidth() const override { return Width_; }
  int GetHeight() const override { return Height_; }
  int BitCount() const { return BitCount_; }
  int BytesPerPixel() const { return BitCount_ / 8; }
  int WidthBytes() const { return WidthBytes_; }
  bool InMemory() const { return Image_->InMemory; }
  bool External() const { return Image_->External; }

  // Pixel addresses relative to the origin; no range checks (hot paths of the primitives).
  uint8_t* Bits() const { return Bits_; }
  uint8_t* ScanLine(int y) const { return Bits_ + ptrdiff_t(y) * WidthBytes_; }
  uint8_t* PixelPtr(int x, int y) const { return ScanLine(y) + ptrdiff_t(x) * BitCount_ / 8; }
  // 32-bit word at drawing coordinates (x, y); the caller keeps inside the image.
  uint32_t& Pixel32(int x, int y) const { return *reinterpret_cast<uint32_t*>(PixelPtr(x, y)); }

  // Colour of an image pixel (image coordinates, not origin-relative) as 0x00RRGGBB for every
  // depth; 32-bit pixels keep their alpha byte in the top byte.
  uint32_t GetColor(int x, int y) const;
  const std::array<TRGBQuad, 256>& ColorTable() const { return Image_->ColorTable; }
  int ColorTableCount() const { return Image_->ColorTableCount; }
  void SetColorTable(const TRGBQuad* colors, int count);
  platform::PaletteHandle Palette() { return Image_->GetPalette(); }

  TDIBPixelFormat PixelFormat;  // wanted layout of 16-bit images made by the next SetSize
  int PPI = 96;
  int PixelMode = 0;
  int ChannelOffset = 0;
  bool PremultiplyOnLoad = true;
  int PatternX = 0, PatternY = 0;
  int TrimX = 0, TrimY = 0;
  std::unique_ptr<TDIBRendererLink> Renderer;

  // Coordinates and clipping.
  int OriginX() const { return OriginX_; }
  int OriginY() const { return OriginY_; }
  void MoveOrigin(int dx, int dy, int flags);
  void SetClipRect(const TRect& rect, int flags);
  bool IntersectClip(const TRect& rect, int flags);
  const TRect& GetClipRect() const { return ClipRect_; }
  void ResetClip();
  TRect FullRect() const { return {0, 0, Width_, Height_}; }
  bool ClipIsEmpty() const { return ClipRect_.IsEmpty(); }

  // Transfers. Source rectangles are in this surface's drawing coordinates and are clipped to
  // its image; targets are clipped by Dest's ClipRect and image.
  void CopyTo(TDIB& dest, int x, int y, const TRect& source) const;
  void BlendTo(TDIB& dest, int x, int y, const TRect& source, int alpha) const;
  void AlphaBlendTo(TDIB& dest, int x, int y, const TRect& source, int alpha) const;
  void DrawToDC(void* dc, int x, int y, const TRect& source);
  void AlphaDrawToDC(void* dc, int x, int y, const TRect& source, int alpha);
  // The graphic draw: the image's top-left part of the rectangle's size, unscaled.
  void Draw(void* dc, const TRect& rect);
  void Draw(vcl::TCanvas& canvas, const vcl::TRect& rect) override;

  // Pixel-wide operations (rectangles in drawing coordinates, clipped to the image).
  void Premultiply(const TRect& rect);
  void Unpremultiply(const TRect& rect);
  void MakeOpaque(const TRect& rect);
  void Trim();
  void ExtendBorders(const TMargins& margins, int mode, uint32_t color);
  void Rescale(int flags, double xFactor, double yFactor);
  void SetPPI(int newPPI, int flags);

  // Files and streams.
  // By extension: BMP (and any other the picture formats do not know), PNG, TGA; an
  // extension registered for another graphic kind loads through it and is assigned.
  void LoadFromFile(const std::u16string& name) override;
  void SaveToFile(const std::u16string& name) override { SaveToFile(name, false); }
  void SaveToFile(const std::u16string& name, bool fastSaving);
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;
  // The form property "DIB" holds the BITMAPINFO and the pixels (ReadData, WriteData).
  std::u16string DataPropertyName() const override { return u"DIB"; }
  void ReadData(TStream& stream) override;
  void WriteData(TStream& stream) override;
  void LoadFromPNG(const uint8_t* data, size_t size);
  std::vector<uint8_t> SaveToPNG(bool fastSaving);
  void LoadFromTarga(const uint8_t* data, size_t size);

  // Clipboard: CF_DIB with a movable block of WriteData's bytes (nothing for an empty surface).
  void SaveToClipboardFormat(uint32_t& format, platform::GlobalBlock& data) override;
  void LoadFromClipboardFormat(uint32_t format, platform::GlobalBlock data) override;
  bool CopyToClipboard();
  bool PasteFromClipboard();  // false when the clipboard holds no image

 protected:
  // Makes a fresh private image and adopts it.
  void MakeImage(int width, int height, int bitCount, const TDIBPixelFormat& format, const TRGBQuad* colors,
                 bool inMemory);
  void Adopt(std::shared_ptr<TDIBSharedImage> image);
  virtual void RescaleImage(int flags, double xFactor, double yFactor);
  // Image rectangle a drawing-coordinate rectangle covers, clipped to the image.
  TRect ImageRect(const TRect& rect) const;
  // Per-image-row access (image coordinates).
  uint8_t* Row(int y) const { return Image_->Bits + size_t(y) * WidthBytes_; }

 private:
  friend class TDIBmp;
  friend class TDIBCanvas;
  void Flush() const;

  std::shared_ptr<TDIBSharedImage> Image_;
  std::unique_ptr<TDIBCanvas> Canvas_;
  bool KeepingContent_ = false;    // a new image with the same pixels: no change to tell
  size_t PendingPixelOffset_ = 0;  // where LoadFromStream's file header puts the pixels
  uint8_t* Bits_ = nullptr;
  int OriginX_ = 0, OriginY_ = 0;
  int BitCount_ = 0, WidthBytes_ = 0, Width_ = 0, Height_ = 0;
  TRect ClipRect_;
};

enum class TDIBmpDrawMode { dmNormal, dmTransparent, dmBlend, dmAlphaBlend };

// A horizontal strip of equal-width frames.
class TDIBmp : public TDIB {
 public:
  using TDIB::TDIB;
  int OBCount = 1;
  TDIBmpDrawMode DrawMode = TDIBmpDrawMode::dmNormal;

  void Assign(const vcl::TGraphic* source) override;
  std::unique_ptr<vcl::TGraphic> Clone() const override;
  int FrameWidth() const;
  int FrameCount() const;
  TRect FrameRect(int index) const;  // image coordinates
  // Copies frame i to (x, y) of dest, blending when the mode and depths ask for it.
  void CopyFrameTo(TDIB& dest, int x, int y, int index) const;
  void DrawFrameToDC(void* dc, int x, int y, int index);

 protected:
  void RescaleImage(int flags, double xFactor, double yFactor) override;
};

// Component holding one glyph strip.
class TDIBmpList : public vcl::TComponent {
 public:
  explicit TDIBmpList(vcl::TComponent* owner = nullptr) : vcl::TComponent(owner) {}
  const TDIBmp& Glyph() const { return Glyph_; }
  TDIBmp& Glyph() { return Glyph_; }
  void SetGlyph(const TDIBmp& glyph) { Glyph_.Assign(&glyph); }
  int DefaultWidth = 0, DefaultHeight = 0;

 private:
  TDIBmp Glyph_;
};

// Process-wide pool of 32-bit scratch surfaces.
TDIB* AcquireScratch(int width, int height, bool inMemory);
void ReleaseScratch(TDIB* surface);
// Drops every pooled surface so later requests make them afresh; surfaces in use are dropped
// when released.
void EmptyScratchPool();
// Library end: frees every pooled surface, in use or not.
void FreeScratchPool();
int ScratchPoolSize();

// Process-wide shared GDI palettes, keyed by their entries.
class TPaletteManager {
 public:
  ~TPaletteManager();
  platform::PaletteHandle Acquire(const TRGBQuad* entries, int count);
  void Release(platform::PaletteHandle palette);
  int ItemCount() const { return int(Items_.size()); }

 private:
  struct TPaletteItem {
    uint32_t Checksum;
    int Count;
    std::vector<TRGBQuad> Entries;
    int RefCount;
    platform::PaletteHandle Handle;
  };
  std::vector<TPaletteItem> Items_;
};
TPaletteManager& PaletteManager();

}  // namespace zelko::graphics

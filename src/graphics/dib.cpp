// Pixel store of TDIB: shared images, sizes and depths, origin and clipping.
#include "graphics/dib.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace zelko::graphics {
namespace {

// Marks a stretch in which the surface takes a new image holding the same pixels.
class TKeepContent {
 public:
  // The old flag value is restored rather than false, so a nested stretch does not end the outer
  // one early. The destructor also runs when MakeImage throws in between.
  explicit TKeepContent(bool& flag) : Flag(flag), Was(flag) { flag = true; }
  ~TKeepContent() { Flag = Was; }
  TKeepContent(const TKeepContent&) = delete;
  TKeepContent& operator=(const TKeepContent&) = delete;

 private:
  bool& Flag;
  bool Was;
};

// The surface is the picture format "dib" and the clipboard format CF_DIB while the library
// is loaded.
struct TDIBFormats {
  // `this` is the owner key of both registrations, so the one call in the destructor can withdraw
  // them together. The factory makes a TDIBmp, the strip class, not a plain TDIB.
  TDIBFormats() {
    auto make = [] { return std::unique_ptr<vcl::TGraphic>(std::make_unique<TDIBmp>()); };
    vcl::TPicture::RegisterFileFormat(u"dib", u"Device Independent Bitmap", make, this);
    vcl::TPicture::RegisterClipboardFormat(platform::kClipboardDIB, make, this);
  }
  ~TDIBFormats() { vcl::TPicture::UnregisterGraphicClass(this); }
  TDIBFormats(const TDIBFormats&) = delete;
  TDIBFormats& operator=(const TDIBFormats&) = delete;
};
const TDIBFormats gDIBFormats;

// Header fields are little-endian. Put16 orders its bytes itself, while Put32 copies the machine's
// own order and so relies on a little-endian platform; its memcpy allows unaligned addresses.
void Put16(uint8_t* p, int v) { p[0] = uint8_t(v), p[1] = uint8_t(v >> 8); }
void Put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// 15 is not accepted here; MakeImage and SetBitCount turn it into 16 before they ask.
bool ValidBitCount(int n) { return n == 1 || n == 4 || n == 8 || n == 16 || n == 24 || n == 32; }

// The wanted layout of a 16-bit image, or 5-5-5 when it does not fit a 16-bit word (the
// 8-8-8 default of every new surface would drop red).
TDIBPixelFormat SixteenBitFormat(const TDIBPixelFormat& wanted) {
  // For example 5-6-5 adds up to 16 and is kept, while 8-8-8 adds up to 24 and becomes 5-5-5.
  if (wanted.RBitCount + wanted.GBitCount + wanted.BBitCount > 16) return MakeDIBPixelFormat(5, 5, 5);
  return wanted;
}

// One image without pixels stands for every empty surface, so Image_ need not be tested for null.
// Its static reference also counts as a user, so IsShared is true for an empty surface; Unshare
// therefore tests GetEmpty first.
const std::shared_ptr<TDIBSharedImage>& EmptyImage() {
  static const std::shared_ptr<TDIBSharedImage> empty = std::make_shared<TDIBSharedImage>();
  return empty;
}

// Tables for new indexed images: black and white, the 16 VGA colours, and 3-3-2 levels.
void DefaultColors(int bitCount, TRGBQuad* out) {
  static const uint8_t vga[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                     {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                     {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                     {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
  if (bitCount == 1) {
    out[0] = {0, 0, 0, 0};
    out[1] = {255, 255, 255, 0};
  } else if (bitCount == 4) {
    for (int i = 0; i < 16; ++i) out[i] = {vga[i][2], vga[i][1], vga[i][0], 0};
  } else if (bitCount == 8) {
    // The index bits are RRRGGGBB, and the quad is filled blue first. Index 227 (11100011) gives
    // blue 3 * 255 / 3 = 255, green 0 and red 7 * 255 / 7 = 255.
    for (int i = 0; i < 256; ++i)
      out[i] = {uint8_t((i & 3) * 255 / 3), uint8_t(((i >> 2) & 7) * 255 / 7), uint8_t((i >> 5) * 255 / 7), 0};
  }
}

int GetIndex(const uint8_t* row, int x, int bitCount) {
  switch (bitCount) {
    case 1:
      // The leftmost pixel sits in the highest bit: x = 10 reads byte 1 shifted right by 5.
      return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
      return (x & 1) ? row[x >> 1] & 15 : row[x >> 1] >> 4;
    default:
      return row[x];
  }
}

void SetIndex(uint8_t* row, int x, int bitCount, int index) {
  switch (bitCount) {
    case 1: {
      const int bit = 7 - (x & 7);
      // Neighbouring pixels share the byte, so only the pixel's own bit is replaced; masking the
      // index keeps a larger value from spilling into them.
      row[x >> 3] = uint8_t((row[x >> 3] & ~(1 << bit)) | ((index & 1) << bit));
      break;
    }
    case 4:
      row[x >> 1] =
          (x & 1) ? uint8_t((row[x >> 1] & 0xF0) | (index & 15)) : uint8_t((row[x >> 1] & 0x0F) | ((index & 15) << 4));
      break;
    default:
      row[x] = uint8_t(index);
  }
}

// Nearest colour-table entry by squared distance, remembered per colour.
class TColorMapper {
 public:
  // The table is borrowed, not copied. It must outlive the mapper and stay unchanged, because
  // remembered answers are not computed again.
  TColorMapper(const TRGBQuad* table, int count) : Table_(table), Count_(count) {}
  int Map(uint32_t rgb) {
    auto it = Cache_.find(rgb);
    if (it != Cache_.end()) return it->second;
    const int r = (rgb >> 16) & 255, g = (rgb >> 8) & 255, b = rgb & 255;
    int best = 0, bestDist = INT_MAX;
    // The search ends early at distance 0, an exact match. The strict comparison below lets the
    // lowest index win a tie, and an empty table yields 0.
    for (int i = 0; i < Count_ && bestDist; ++i) {
      const int dr = Table_[i].R - r, dg = Table_[i].G - g, db = Table_[i].B - b;
      const int d = dr * dr + dg * dg + db * db;
      if (d < bestDist) bestDist = d, best = i;
    }
    Cache_.emplace(rgb, best);
    return best;
  }

 private:
  const TRGBQuad* Table_;
  int Count_;
  std::unordered_map<uint32_t, int> Cache_;
};

}  // namespace

// Rectangles that do not meet give an inverted result, not a zero one: spans 0..10 and 20..30 give
// Left 20 and Right 10. Callers have to test for emptiness.
TRect Intersect(const TRect& a, const TRect& b) {
  return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
}

// The result is the byte size of the whole pixel store; the row stride goes out through
// widthBytes, which may be null and is left untouched when the result is -1.
int64_t CheckedImageBytes(int width, int height, int bitCount, int* widthBytes) {
  if (width <= 0 || height <= 0 || width > kMaxDIBDimension || height > kMaxDIBDimension) return -1;
  // Rows are padded to whole 32-bit words: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 = 8
  // words, so 32 bytes. The 64-bit type matters for the product below, since the largest
  // dimensions at 32 bits exceed an int.
  const int64_t stride = ((int64_t(width) * bitCount + 31) / 32) * 4;
  const int64_t bytes = stride * height;
  if (bytes > int64_t(kMaxDIBBytes)) return -1;
  if (widthBytes) *widthBytes = int(stride);
  return bytes;
}

// ---------------------------------------------------------------------------------------------
// TDIBSharedImage

TDIBSharedImage::~TDIBSharedImage() {
  // Only the palette and the section are given back by hand. Heap_ frees its own memory, and
  // external Bits are left to their owner.
  ReleasePalette();
  platform::DestroyGdiSection(Section);
}

void TDIBSharedImage::Make(int width, int height, int bitCount, const TDIBPixelFormat& format, const TRGBQuad* colors,
                           bool inMemory) {
  const int64_t bytes = CheckedImageBytes(width, height, bitCount, &WidthBytes);
  if (bytes < 0) throw EOutOfResources();
  BitCount = bitCount, Width = width, Height = height;
  Size = size_t(bytes);
  ColorTableCount = bitCount <= 8 ? 1 << bitCount : 0;
  PixelFormat = bitCount == 16 ? format : MakeDIBPixelFormat(8, 8, 8);
  // The three 4-byte colour masks of a 16-bit image follow the 40-byte header, hence 52. An 8-bit
  // image has 40 + 256 * 4 = 1064 bytes of header and table.
  const int headerSize = bitCount == 16 ? 52 : 40;
  BitmapInfoSize = headerSize + ColorTableCount * 4;
  BitmapInfo.assign(BitmapInfoSize, 0);
  uint8_t* h = BitmapInfo.data();
  Put32(h + 0, 40);
  Put32(h + 4, uint32_t(width));
  // A negative height declares the rows top-down, which is the order Row and ScanLine count in.
  Put32(h + 8, uint32_t(-height));
  Put16(h + 12, 1);
  Put16(h + 14, bitCount);
  // 3 is BI_BITFIELDS, which announces the masks written below; 0 is plain uncompressed RGB.
  Put32(h + 16, bitCount == 16 ? 3 : 0);
  Put32(h + 20, uint32_t(Size));
  if (bitCount == 16) {
    Put32(h + 40, uint32_t(PixelFormat.RBitMask));
    Put32(h + 44, uint32_t(PixelFormat.GBitMask));
    Put32(h + 48, uint32_t(PixelFormat.BBitMask));
  }
  ColorTable.fill({});
  if (ColorTableCount) {
    if (colors)
      std::copy(colors, colors + ColorTableCount, ColorTable.begin());
    else
      DefaultColors(bitCount, ColorTable.data());
    // The table must be in the header before the section is created, because the section is made
    // from this block.
    std::memcpy(h + headerSize, ColorTable.data(), size_t(ColorTableCount) * 4);
  }
  InMemory = inMemory;
  if (inMemory) {
    // The trailing parentheses zero the memory, so a new in-memory image starts with all bytes 0.
    Heap_.reset(new uint8_t[Size]());
    Bits = Heap_.get();
  } else {
    void* bits = nullptr;
    Section = platform::CreateGdiSection(BitmapInfo.data(), &bits);
    if (!Section) throw EOutOfResources();
    Bits = static_cast<uint8_t*>(bits);
  }
  PaletteChanged = true;
}

void TDIBSharedImage::WriteColorTable() {
  if (!ColorTableCount) return;
  // The colour table ends the block, so its place is counted back from the end and holds for any
  // header length.
  std::memcpy(BitmapInfo.data() + (BitmapInfoSize - ColorTableCount * 4), ColorTable.data(),
              size_t(ColorTableCount) * 4);
  // The section keeps colours of its own, so changing the header block alone would not reach GDI
  // drawing. The palette made from the old colours is dropped as well, and GetPalette acquires a
  // new one on demand.
  if (Section)
    platform::SetGdiSectionColorTable(Section, reinterpret_cast<const uint8_t*>(ColorTable.data()), ColorTableCount);
  ReleasePalette();
  PaletteChanged = true;
}

platform::PaletteHandle TDIBSharedImage::GetPalette() {
  // Acquired on first request only; the hold lasts until ReleasePalette. Images deeper than 8 bits
  // have no table and get null.
  if (!Palette && ColorTableCount) Palette = PaletteManager().Acquire(ColorTable.data(), ColorTableCount);
  PaletteChanged = false;
  return Palette;
}

void TDIBSharedImage::ReleasePalette() {
  if (Palette) PaletteManager().Release(Palette);
  Palette = nullptr;
}

// ---------------------------------------------------------------------------------------------
// TDIB: construction and storage

TDIB::TDIB() : PixelFormat(MakeDIBPixelFormat(8, 8, 8)) { Adopt(EmptyImage()); }

// Sizes below 1 are raised to 1, so this constructor does not yield an empty surface.
TDIB::TDIB(int width, int height, int bitCount, bool inMemory) : TDIB() {
  MakeImage(std::max(width, 1), std::max(height, 1), bitCount, PixelFormat, nullptr, inMemory);
}

TDIB::TDIB(const TDIB& source, bool copyPixels) : TDIB() {
  PixelFormat = source.PixelFormat;
  PPI = source.PPI;
  if (source.GetEmpty()) return;
  const TDIBSharedImage& s = *source.Image_;
  MakeImage(s.Width, s.Height, s.BitCount, s.PixelFormat, s.ColorTable.data(), s.InMemory);
  if (copyPixels) {
    // GDI may still hold batched drawing for a section; it has to reach the memory before the
    // pixels are read directly.
    source.Flush();
    // Rows are copied one at a time because a source on external memory can have a wider stride
    // than the new image.
    for (int y = 0; y < s.Height; ++y) std::memcpy(Row(y), s.Bits + size_t(y) * s.WidthBytes, size_t(WidthBytes_));
  }
}

std::unique_ptr<TDIB> TDIB::CreateOnMemory(void* bits, int bitCount, int widthBytes, int width, int height) {
  auto dib = std::make_unique<TDIB>();
  int stride = 0;
  // The caller's stride may be wider than the padded minimum but not narrower: 10 pixels of 24
  // bits need at least 32 bytes a row.
  if (!bits || !ValidBitCount(bitCount) || CheckedImageBytes(width, height, bitCount, &stride) < 0 ||
      widthBytes < stride)
    throw EInvalidGraphic();
  // The header describes a plain image of that size; only the stride and memory differ.
  auto image = std::make_shared<TDIBSharedImage>();
  // A 1 x 1 image supplies the header and colour table for the depth, then the size fields and
  // Bits are overwritten. The memory behind `bits` must outlive every surface that shares this
  // image.
  image->Make(1, 1, bitCount, MakeDIBPixelFormat(5, 5, 5), nullptr, true);
  image->Width = width, image->Height = height, image->WidthBytes = widthBytes;
  image->Size = size_t(widthBytes) * height;
  Put32(image->BitmapInfo.data() + 4, uint32_t(width));
  Put32(image->BitmapInfo.data() + 8, uint32_t(-height));
  Put32(image->BitmapInfo.data() + 20, uint32_t(size_t(stride) * height));  // as WriteData writes
  image->Bits = static_cast<uint8_t*>(bits);
  image->External = true;
  dib->Adopt(std::move(image));
  return dib;
}

TDIB::~TDIB() = default;

void TDIB::Flush() const {
  if (Image_->Section) platform::FlushGdi();
}

// Every change of image passes through here, because the surface caches the image's measures and
// its pixel address. They are refreshed before ResetClip, which computes the clip from them.
void TDIB::Adopt(std::shared_ptr<TDIBSharedImage> image) {
  Image_ = std::move(image);
  BitCount_ = Image_->BitCount;
  WidthBytes_ = Image_->WidthBytes;
  Width_ = Image_->Width;
  Height_ = Image_->Height;
  if (BitCount_ == 16) PixelFormat = Image_->PixelFormat;
  // Bits_ points at the drawing origin, not at the first pixel. With origin (2, 3), 32 bits and a
  // stride of 400 it lies 3 * 400 + 2 * 4 = 1208 bytes in.
  Bits_ =
      Image_->Bits ? Image_->Bits + ptrdiff_t(OriginY_) * WidthBytes_ + ptrdiff_t(OriginX_) * BitCount_ / 8 : nullptr;
  ResetClip();
  // The canvas's device context belonged to the old image.
  if (Canvas_) Canvas_->SetHandle(nullptr);
  // Listeners are not told when Unshare or DropHandle merely moves the same pixels to another
  // store.
  if (!KeepingContent_) Changed();
}

void TDIB::MakeImage(int width, int height, int bitCount, const TDIBPixelFormat& format, const TRGBQuad* colors,
                     bool inMemory) {
  if (bitCount == 15) bitCount = 16;
  if (!ValidBitCount(bitCount)) throw EInvalidGraphic();
  auto image = std::make_shared<TDIBSharedImage>();
  // Make can throw, so the new image is finished before Adopt; until then the surface keeps its
  // current one.
  image->Make(width, height, bitCount, bitCount == 16 ? SixteenBitFormat(format) : format, colors, inMemory);
  Adopt(std::move(image));
}

void TDIB::SetSize(int width, int height, int bitCount) {
  if (width <= 0 || height <= 0) {
    Clear();
    return;
  }
  if (bitCount == 15) bitCount = 16;
  const TDIBPixelFormat format = bitCount == 16 ? SixteenBitFormat(PixelFormat) : PixelFormat;
  // An unchanged size and depth keep the pixels; any other call starts a new image without them.
  // At 16 bits the layout counts too, so a new PixelFormat takes effect even at the same size.
  if (!GetEmpty() && width == Width_ && height == Height_ && bitCount == BitCount_ &&
      (bitCount != 16 || format == Image_->PixelFormat))
    return;
  // An indexed image of the same depth keeps its colour table.
  const std::array<TRGBQuad, 256> keep = Image_->ColorTable;
  const bool keepColors = bitCount <= 8 && Image_->ColorTableCount == (1 << bitCount);
  MakeImage(width, height, bitCount, format, keepColors ? keep.data() : nullptr, GetEmpty() ? true : Image_->InMemory);
}

void TDIB::Recreate(int width, int height, int bitCount, bool inMemory) {
  MakeImage(width, height, bitCount, PixelFormat, nullptr, inMemory);
}

void TDIB::SetWidth(int width) {
  if (width <= 0) return Clear();
  // An empty surface becomes one pixel high and 8 bits deep here, whereas the two-argument SetSize
  // would give it 24 bits.
  if (GetEmpty()) return SetSize(width, std::max(Height_, 1), 8);
  SetSize(width, Height_, BitCount_);
}

void TDIB::SetHeight(int height) {
  if (height <= 0) return Clear();
  if (GetEmpty()) return SetSize(std::max(Width_, 1), height, 8);
  SetSize(Width_, height, BitCount_);
}

// There is no Flush or range check in here; SetBitCount flushes once before its loop of calls.
uint32_t TDIB::GetColor(int x, int y) const {
  const uint8_t* row = Row(y);
  switch (BitCount_) {
    case 32: {
      uint32_t v;
      std::memcpy(&v, row + x * 4, 4);
      return v;
    }
    case 24: {
      const uint8_t* p = row + x * 3;
      return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    }
    case 16:
      return UnpackColor(Image_->PixelFormat, uint32_t(row[x * 2] | (row[x * 2 + 1] << 8)));
    default: {
      const TRGBQuad& c = Image_->ColorTable[GetIndex(row, x, BitCount_)];
      return (uint32_t(c.R) << 16) | (uint32_t(c.G) << 8) | c.B;
    }
  }
}

void TDIB::SetBitCount(int bitCount) {
  if (bitCount <= 0) return Clear();
  if (bitCount == 15) bitCount = 16;
  if (!ValidBitCount(bitCount)) throw EInvalidGraphic();
  if (GetEmpty() || bitCount == BitCount_) return;
  Flush();
  TDIB old;
  old.Adopt(Image_);  // keeps the old pixels alive while the new image is filled
  const int oldBits = old.BitCount_;
  TDIBPixelFormat format = bitCount == 16 ? MakeDIBPixelFormat(5, 5, 5) : MakeDIBPixelFormat(8, 8, 8);
  // Between indexed depths the old table carries over: going from 8 to 4 bits keeps its first 16
  // entries. From a deeper image the default table is used.
  const TRGBQuad* colors = oldBits <= 8 && bitCount <= 8 ? old.Image_->ColorTable.data() : nullptr;
  MakeImage(Width_, Height_, bitCount, format, colors, Image_->InMemory);
  TColorMapper mapper(Image_->ColorTable.data(), Image_->ColorTableCount);
  for (int y = 0; y < Height_; ++y) {
    const uint8_t* src = old.Row(y);
    uint8_t* dst = Row(y);
    for (int x = 0; x < Width_; ++x) {
      if (bitCount <= 8) {
        int index;
        // An index that exists in the new table still means the same colour and is kept. From 8 to
        // 4 bits index 12 stays 12, while index 200 goes to the nearest of the 16 remaining
        // colours.
        if (oldBits <= 8 && GetIndex(src, x, oldBits) < Image_->ColorTableCount)
          index = GetIndex(src, x, oldBits);
        else
          index = mapper.Map(old.GetColor(x, y) & 0xFFFFFF);
        SetIndex(dst, x, bitCount, index);
        continue;
      }
      const uint32_t c = old.GetColor(x, y) & 0xFFFFFF;
      switch (bitCount) {
        case 32:
          // The alpha byte was masked off above, so every converted pixel becomes opaque.
          Put32(dst + x * 4, 0xFF000000u | c);
          break;
        case 24:
          dst[x * 3] = uint8_t(c), dst[x * 3 + 1] = uint8_t(c >> 8), dst[x * 3 + 2] = uint8_t(c >> 16);
          break;
        default:
          Put16(dst + x * 2, int(PackColor(format, (c >> 16) & 255, (c >> 8) & 255, c & 255)));
      }
    }
  }
}

void TDIB::SetColorTable(const TRGBQuad* colors, int count) {
  if (!Image_->ColorTableCount) return;
  // Extra entries are ignored, and a shorter list leaves the remaining colours as they were.
  count = std::clamp(count, 0, Image_->ColorTableCount);
  std::copy(colors, colors + count, Image_->ColorTable.begin());
  Image_->WriteColorTable();
}

void TDIB::Clear() { Adopt(EmptyImage()); }

void TDIB::SetSize(int width, int height) { SetSize(width, height, GetEmpty() ? 24 : BitCount_); }

void TDIB::Assign(const vcl::TGraphic* source) {
  if (!source) return Clear();
  if (source == this) return;
  if (const auto* dib = dynamic_cast<const TDIB*>(source)) {
    PPI = dib->PPI;
    PixelFormat = dib->PixelFormat;
    // Only the pointer is taken, so no pixels are copied; a later drawing through either canvas
    // separates the two in TDIBCanvas::Changing.
    Adopt(dib->Image_);
    return;
  }
  // Any other graphic draws itself on a new image of its size, cleared first so that what it
  // leaves undrawn is black, not left-over memory.
  if (source->Empty()) return Clear();
  Recreate(source->Width(), source->Height(), 24, false);
  Flush();
  std::memset(Image_->Bits, 0, Image_->Size);
  // Drawing leaves a graphic as it is; the library's draw entry is not const.
  Canvas()->Draw(0, 0, const_cast<vcl::TGraphic&>(*source));
}

bool TDIB::AssignTo(vcl::TGraphic& dest) const {
  if (auto* dib = dynamic_cast<TDIB*>(&dest)) {
    dib->Assign(this);
    return true;
  }
  if (!dest.Canvas()) return false;
  dest.SetSize(Width_, Height_);
  // The canvas is fetched again because resizing may have replaced the one tested above.
  vcl::TCanvas* canvas = dest.Canvas();
  if (!canvas) return false;
  if (!GetEmpty()) canvas->Draw(0, 0, const_cast<TDIB&>(*this));
  return true;
}

std::unique_ptr<vcl::TGraphic> TDIB::Clone() const {
  auto copy = std::make_unique<TDIB>();
  copy->Assign(this);
  return copy;
}

vcl::TCanvas* TDIB::Canvas() {
  if (!Canvas_) Canvas_ = std::make_unique<TDIBCanvas>(*this);
  return Canvas_.get();
}

void TDIB::Draw(vcl::TCanvas& canvas, const vcl::TRect& rect) {
  Draw(canvas.Handle(), {rect.Left, rect.Top, rect.Right, rect.Bottom});
}

// Handle may swap in a device-backed image, and Adopt then clears the canvas's handle. That
// happens before SetHandle receives the new context, so the new one stays.
void TDIBCanvas::CreateHandle() { SetHandle(Dib.Handle()); }

void TDIBCanvas::Changing() {
  // Passing false also turns an in-memory image into a device-backed one. This has to precede the
  // drawing, since replacing the image invalidates the context the canvas held.
  Dib.Unshare(false);
  TCanvas::Changing();
}

void TDIBCanvas::Changed() {
  TCanvas::Changed();
  Dib.Changed();
}

// Replaces the image by a private copy of the given memory kind.
void TDIB::Unshare(bool inMemory) {
  if (GetEmpty()) return;
  // A device-backed image stays device-backed even when memory is asked for; DropHandle is the way
  // back to memory. Nothing is copied when the image is already private, not external and of the
  // wanted kind.
  const bool wantMemory = inMemory && Image_->InMemory;
  if (!IsShared() && !Image_->External && wantMemory == Image_->InMemory) return;
  Flush();
  const TKeepContent keep(KeepingContent_);
  std::shared_ptr<TDIBSharedImage> old = Image_;
  MakeImage(old->Width, old->Height, old->BitCount, old->PixelFormat, old->ColorTable.data(), wantMemory);
  // An external image may have wider rows: with strides of 64 and 32, only the first 32 bytes of
  // each row are taken.
  const size_t rowBytes = std::min(size_t(WidthBytes_), size_t(old->WidthBytes));
  for (int y = 0; y < Height_; ++y) std::memcpy(Row(y), old->Bits + size_t(y) * old->WidthBytes, rowBytes);
}

void TDIB::NeedHandle() {
  if (!GetEmpty() && Image_->InMemory) Unshare(false);
}

void TDIB::DropHandle() {
  if (GetEmpty() || Image_->InMemory) return;
  Flush();
  const TKeepContent keep(KeepingContent_);
  std::shared_ptr<TDIBSharedImage> old = Image_;
  MakeImage(old->Width, old->Height, old->BitCount, old->PixelFormat, old->ColorTable.data(), true);
  // One block copy is enough here: a device-backed image comes from Make, so both strides are
  // equal.
  std::memcpy(Image_->Bits, old->Bits, old->Size);
}

void* TDIB::Handle() {
  NeedHandle();
  return Image_->DC();
}

// ---------------------------------------------------------------------------------------------
// Coordinates and clipping

void TDIB::MoveOrigin(int dx, int dy, int flags) {
  OriginX_ += dx;
  OriginY_ += dy;
  if (Bits_) Bits_ += ptrdiff_t(dy) * WidthBytes_ + ptrdiff_t(dx) * BitCount_ / 8;
  // The clip moves the opposite way and so covers the same image pixels. After a move by (10, 5),
  // {0, 0, 100, 50} becomes {-10, -5, 90, 45}.
  ClipRect_ = {ClipRect_.Left - dx, ClipRect_.Top - dy, ClipRect_.Right - dx, ClipRect_.Bottom - dy};
  if ((flags & 1) && Renderer) Renderer->SetTranslation(OriginX_, OriginY_);
}

void TDIB::SetClipRect(const TRect& rect, int flags) {
  ClipRect_ = rect;
  // Bit 0 of flags decides whether the renderer is told. It receives image coordinates: with
  // origin (10, 5), {0, 0, 20, 20} is passed as {10, 5, 30, 25}.
  if ((flags & 1) && Renderer)
    Renderer->SetClipBox({rect.Left + OriginX_, rect.Top + OriginY_, rect.Right + OriginX_, rect.Bottom + OriginY_});
}

bool TDIB::IntersectClip(const TRect& rect, int flags) {
  // The clip can only shrink here, and it is stored even when empty; false tells the caller that
  // nothing is left to draw on.
  SetClipRect(Intersect(ClipRect_, rect), flags);
  return !ClipRect_.IsEmpty();
}

// This is the whole image in drawing coordinates: a width of 100 with OriginX_ 10 spans -10..90.
void TDIB::ResetClip() { SetClipRect({-OriginX_, -OriginY_, Width_ - OriginX_, Height_ - OriginY_}, 3); }

TRect TDIB::ImageRect(const TRect& rect) const {
  return Intersect({rect.Left + OriginX_, rect.Top + OriginY_, rect.Right + OriginX_, rect.Bottom + OriginY_},
                   FullRect());
}

}  // namespace zelko::graphics

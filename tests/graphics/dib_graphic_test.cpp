// The surface as a graphic of the component library: drawn on canvases and drawn on through
// its own, copied from and to other graphics, the picture format "dib" and the clipboard
// format CF_DIB, and the "DIB" property of a form description.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "image_fixtures.h"
#include "platform/file_io.h"
#include "vcl/form_reader.h"

namespace zelko::graphics {
namespace {

using namespace testing;

// A 24-bit surface whose pixel (x, y) is a colour made from x and y.
void Pattern(TDIB& d, int w, int h) {
  d.SetSize(w, h, 24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = d.PixelPtr(x, y);
      p[0] = uint8_t(10 * x + 1), p[1] = uint8_t(20 * y + 2), p[2] = uint8_t(x * y + 3);
    }
}
uint32_t PatternColor(int x, int y) {
  return (uint32_t(uint8_t(x * y + 3)) << 16) | (uint32_t(uint8_t(20 * y + 2)) << 8) | uint8_t(10 * x + 1);
}
// Whether the surface holds the pattern of that size at (dx, dy).
bool HoldsPattern(const TDIB& d, int dx, int dy, int w, int h) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((d.GetColor(dx + x, dy + y) & 0xFFFFFF) != PatternColor(x, y)) return false;
  return true;
}

// A graphic of another kind: it keeps its pixels in a surface of its own and draws from it.
struct Framed : vcl::TGraphic {
  TDIB Store;
  void Draw(vcl::TCanvas& canvas, const vcl::TRect& r) override {
    Store.Draw(canvas.Handle(), {r.Left, r.Top, r.Right, r.Bottom});
  }
  int GetWidth() const override { return Store.Width(); }
  int GetHeight() const override { return Store.Height(); }
  void SetSize(int w, int h) override { Store.SetSize(w, h, 24); }
  vcl::TCanvas* Canvas() override { return Store.Canvas(); }
  std::unique_ptr<vcl::TGraphic> Clone() const override {
    auto c = std::make_unique<Framed>();
    c->Store.Assign(&Store);
    return c;
  }
  // Its files are a BMP behind a tag of its own.
  void LoadFromStream(vcl::TStream& s) override {
    char tag[4] = {};
    if (s.Read(tag, 4) != 4 || std::memcmp(tag, "FRMD", 4) != 0) throw vcl::EInvalidGraphic("not framed");
    Store.LoadFromStream(s);
  }
  void SaveToStream(vcl::TStream& s) override {
    s.Write("FRMD", 4);
    Store.SaveToStream(s);
  }
};

TEST(DibGraphic, draws_on_a_canvas_at_its_size_and_is_drawn_on_through_its_own) {
  TDIB source, target;
  Pattern(source, 5, 4);
  target.SetSize(12, 10, 24);
  std::memset(target.Bits(), 0, target.Image().Size);
  TDIB sharing;
  sharing.Assign(&target);
  int changes = 0;
  target.OnChange = [&](vcl::TObject* sender) {
    EXPECT_EQ(sender, &target);
    ++changes;
  };
  vcl::TCanvas* canvas = target.Canvas();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(target.Canvas(), canvas);
  canvas->Draw(2, 3, source);
  EXPECT_TRUE(HoldsPattern(target, 2, 3, 5, 4));
  EXPECT_EQ(target.GetColor(1, 3) & 0xFFFFFF, 0u);
  EXPECT_EQ(target.GetColor(7, 3) & 0xFFFFFF, 0u);
  // The drawing went into pixels of its own: the surface that shared them keeps its own.
  EXPECT_FALSE(sharing.IsShared());
  EXPECT_EQ(sharing.GetColor(2, 3) & 0xFFFFFF, 0u);
  EXPECT_GE(changes, 1);
  // The canvas works on the device context of the image it has now.
  EXPECT_EQ(canvas->Handle(), target.Handle());
  target.SetSize(6, 6, 24);
  EXPECT_FALSE(canvas->HandleAllocated());
  EXPECT_EQ(canvas->Handle(), target.Handle());
  target.DropHandle();
  EXPECT_FALSE(canvas->HandleAllocated());
  // An empty surface draws nothing.
  TDIB empty;
  const int before = changes;
  canvas->Draw(0, 0, empty);
  EXPECT_EQ(changes, before);
}

TEST(DibGraphic, change_is_told_for_new_contents_not_for_the_same_pixels_moving) {
  TDIB d;
  int changes = 0;
  d.OnChange = [&](vcl::TObject*) { ++changes; };
  struct Step {
    const char* What;
    std::function<void()> Do;
    int Told;
  };
  TDIB other(3, 3, 32, true);
  const std::vector<Step> steps{
      {"SetSize", [&] { d.SetSize(4, 4, 32); }, 1},
      {"same size", [&] { d.SetSize(4, 4, 32); }, 0},
      {"NeedHandle", [&] { d.NeedHandle(); }, 0},
      {"DropHandle", [&] { d.DropHandle(); }, 0},
      {"Assign", [&] { d.Assign(&other); }, 1},
      {"Unshare", [&] { d.Unshare(true); }, 0},
      {"Clear", [&] { d.Clear(); }, 1},
  };
  for (const Step& s : steps) {
    changes = 0;
    s.Do();
    EXPECT_EQ(changes, s.Told) << s.What;
  }
  TMemoryStream bmp;
  other.SaveToStream(bmp);
  bmp.Seek(0);
  changes = 0;
  d.LoadFromStream(bmp);
  EXPECT_EQ(changes, 1);
}

TEST(DibGraphic, assigns_from_and_to_other_graphics_through_their_canvases) {
  Framed framed;
  Pattern(framed.Store, 6, 5);
  framed.Store.SetBitCount(32);  // any depth: what is drawn comes in at 24 bits
  TDIB d(2, 2, 8, true);
  d.Assign(&framed);
  EXPECT_EQ(d.Width(), 6);
  EXPECT_EQ(d.Height(), 5);
  EXPECT_EQ(d.BitCount(), 24);
  EXPECT_TRUE(HoldsPattern(d, 0, 0, 6, 5));
  EXPECT_FALSE(d.IsShared());

  Framed back;
  TDIB source;
  Pattern(source, 3, 7);
  back.Assign(&source);
  EXPECT_EQ(back.Width(), 3);
  EXPECT_EQ(back.Height(), 7);
  EXPECT_TRUE(HoldsPattern(back.Store, 0, 0, 3, 7));

  // A graphic that cannot be drawn on cannot take a surface.
  struct Fixed : Framed {
    vcl::TCanvas* Canvas() override { return nullptr; }
  } fixed;
  EXPECT_THROW(fixed.Assign(&source), vcl::EConvertError);
  // An empty graphic empties the surface.
  Framed none;
  d.Assign(&none);
  EXPECT_TRUE(d.GetEmpty());
}

TEST(DibGraphic, a_picture_holds_a_shared_copy_and_gives_its_graphic_back) {
  TDIBmp strip;
  Pattern(strip, 4, 2);
  strip.OBCount = 2;
  vcl::TPicture picture;
  strip.AssignToPicture(picture);
  auto* held = dynamic_cast<TDIBmp*>(picture.Graphic());
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->Bits(), strip.Bits());
  EXPECT_EQ(held->OBCount, 2);
  TDIB d;
  d.AssignPicture(&picture);
  EXPECT_EQ(d.Bits(), strip.Bits());
  d.AssignPicture(nullptr);
  EXPECT_TRUE(d.GetEmpty());
}

TEST(DibGraphic, is_the_picture_format_dib_and_the_clipboard_format_cf_dib) {
  bool listed = false;
  for (const vcl::TPictureFileFormat& f : vcl::TPicture::FileFormats())
    listed = listed || (f.Extension == u"dib" && f.Description == u"Device Independent Bitmap");
  EXPECT_TRUE(listed);
  EXPECT_NE(dynamic_cast<TDIBmp*>(vcl::TPicture::GraphicForExtension(u".DIB").get()), nullptr);
  EXPECT_TRUE(vcl::TPicture::SupportsClipboardFormat(platform::kClipboardDIB));

  TDIB source;
  Pattern(source, 5, 3);
  const std::u16string file = u"dib_graphic_test.dib";
  source.SaveToFile(file);
  vcl::TPicture picture;
  picture.LoadFromFile(file);
  auto* loaded = dynamic_cast<TDIBmp*>(picture.Graphic());
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(HoldsPattern(*loaded, 0, 0, 5, 3));

  uint32_t format = 0;
  platform::GlobalBlock block = nullptr;
  source.SaveToClipboardFormat(format, block);
  ASSERT_NE(block, nullptr);
  vcl::TPicture pasted;
  pasted.LoadFromClipboardFormat(format, block);
  platform::GlobalBlockFree(block);
  ASSERT_NE(dynamic_cast<TDIB*>(pasted.Graphic()), nullptr);
  EXPECT_TRUE(HoldsPattern(*dynamic_cast<TDIB*>(pasted.Graphic()), 0, 0, 5, 3));
}

TEST(DibGraphic, loads_a_file_of_another_registered_kind_through_it_and_assigns_it) {
  int owner = 0;
  vcl::TPicture::RegisterFileFormat(
      u"framed", u"Framed picture", [] { return std::unique_ptr<vcl::TGraphic>(std::make_unique<Framed>()); }, &owner);
  Framed source;
  Pattern(source.Store, 4, 4);
  const std::u16string file = u"dib_graphic_test.framed";
  source.SaveToFile(file);
  TDIB d;
  d.LoadFromFile(file);
  vcl::TPicture::UnregisterGraphicClass(&owner);
  EXPECT_EQ(d.BitCount(), 24);
  EXPECT_TRUE(HoldsPattern(d, 0, 0, 4, 4));
  EXPECT_TRUE(d.InMemory());
}

// A component whose description carries its glyph strip as the "DIB" property.
struct GlyphRoot : vcl::TComponent {
  using vcl::TComponent::TComponent;
};

TEST(DibGraphic, a_form_description_carries_the_pixels_as_the_dib_property) {
  TDIBmp source;
  Pattern(source, 6, 2);
  const std::vector<uint8_t> data = vcl::WriteGraphicProperty(source);
  TMemoryStream written;
  source.WriteData(written);
  EXPECT_EQ(data, written.Bytes());
  EXPECT_EQ(source.DataPropertyName(), u"DIB");

  GlyphRoot root;
  TDIBmpList* list = nullptr;
  vcl::ReadComponents(root, [&](vcl::TFormReader& reader) {
    list = &reader.Add<TDIBmpList>(u"Glyphs", [&](TDIBmpList& l) {
      l.DefaultWidth = 3;
      vcl::ReadGraphicProperty(l.Glyph(), u"DIB", data);
    });
  });
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(root.FindComponent(u"Glyphs"), list);
  EXPECT_TRUE(HoldsPattern(list->Glyph(), 0, 0, 6, 2));
  EXPECT_THROW(vcl::ReadGraphicProperty(list->Glyph(), u"Data", data), vcl::EInvalidGraphic);
  EXPECT_THROW(vcl::ReadGraphicProperty(list->Glyph(), u"DIB", {1, 2, 3}), EInvalidGraphic);
  EXPECT_TRUE(HoldsPattern(list->Glyph(), 0, 0, 6, 2));  // a failed read keeps the pixels
}

}  // namespace
}  // namespace zelko::graphics

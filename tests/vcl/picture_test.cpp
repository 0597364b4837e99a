// Graphics, pictures and the registry of picture formats; the canvas that graphics draw on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "artifacts.h"
#include "platform/file_io.h"
#include "vcl/canvas.h"
#include "vcl/picture.h"
#include "vcl/stream.h"

namespace zelko::vcl {
namespace {

// A graphic of a size and nothing else; its stream form is its two sizes.
struct Tile : TGraphic {
  // The default sizes let the registered factories make an empty tile, which loading then fills.
  Tile(int w = 0, int h = 0) : W(w), H(h) {}
  int W, H;
  std::vector<TRect> Drawn;
  // Asking the canvas for its handle is what makes a lazily created one, so this list also shows
  // which context the drawing reached.
  std::vector<void*> DrawnOn;
  void Draw(TCanvas& canvas, const TRect& rect) override {
    Drawn.push_back(rect);
    DrawnOn.push_back(canvas.Handle());
  }
  int GetWidth() const override { return W; }
  int GetHeight() const override { return H; }
  // Copies the sizes only; the copy starts with empty drawing records and without the change
  // handler.
  std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<Tile>(W, H); }
  // Reads into a local buffer and checks the count first, so short data throws before either size
  // is touched. Changed() comes last, when listeners can already see the new sizes.
  void LoadFromStream(TStream& s) override {
    uint8_t b[2] = {};
    if (s.Read(b, 2) != 2) throw EInvalidGraphic("short tile");
    W = b[0], H = b[1];
    Changed();
  }
  // Each size takes one byte, so only 0 to 255 survives a round trip; 300 would be written as 44.
  void SaveToStream(TStream& s) override {
    const uint8_t b[2] = {uint8_t(W), uint8_t(H)};
    s.Write(b, 2);
  }
};

// The target gets its own copy, so the two pictures share no graphic. Assigning null clears the
// picture and counts as a change, while assigning it to itself does not.
TEST(Picture, assign_copies_the_graphic_and_every_change_is_told) {
  TPicture source, target;
  int changes = 0;
  target.OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &target);
    ++changes;
  };
  source.SetGraphic(std::make_unique<Tile>(16, 8));
  target.Assign(&source);
  EXPECT_EQ(changes, 1);
  ASSERT_NE(target.Graphic(), nullptr);
  EXPECT_NE(target.Graphic(), source.Graphic());
  EXPECT_EQ(target.Width(), 16);
  EXPECT_EQ(target.Height(), 8);
  target.Assign(&target);  // self: unchanged, not told
  EXPECT_EQ(changes, 1);
  target.Assign(nullptr);
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(target.Empty());
  EXPECT_EQ(target.Width(), 0);
  const Tile tile(3, 4);
  target.AssignGraphic(&tile);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(target.Width(), 3);
}

// One zero side is enough, even though the height here is 5.
TEST(Picture, graphic_of_zero_size_is_empty) {
  TPicture p;
  p.SetGraphic(std::make_unique<Tile>(0, 5));
  EXPECT_TRUE(p.Empty());
}

// Tile overrides neither Assign nor SetSize, so this shows the base class's answers. Even another
// Tile is refused, and null is an error here although a picture accepts it; only assigning a
// graphic to itself passes.
TEST(Picture, a_graphic_that_cannot_take_another_says_so) {
  Tile a(2, 2), b(3, 3);
  EXPECT_THROW(a.Assign(&b), EConvertError);
  EXPECT_THROW(a.Assign(nullptr), EConvertError);
  EXPECT_NO_THROW(a.Assign(&a));
  EXPECT_THROW(a.SetSize(5, 5), EInvalidGraphic);
  uint32_t format = 0;
  platform::GlobalBlock block = nullptr;
  EXPECT_THROW(a.SaveToClipboardFormat(format, block), EInvalidGraphic);
}

TEST(Picture, files_and_clipboard_blocks_load_through_the_kind_registered_for_them) {
  // Only the address matters: it ties both registrations together so that one call can remove
  // them.
  int owner = 0;
  auto make = [] { return std::unique_ptr<TGraphic>(std::make_unique<Tile>()); };
  TPicture::RegisterFileFormat(u".Tile", u"Tile picture", make, &owner);
  constexpr uint32_t kTileFormat = 0xC321;
  TPicture::RegisterClipboardFormat(kTileFormat, make, &owner);
  const std::vector<TPictureFileFormat> formats = TPicture::FileFormats();
  ASSERT_FALSE(formats.empty());
  // The extension was registered as ".Tile" but is kept without the dot and in lower case; lookups
  // ignore case as well, as "TILE" here and in the file name shows.
  EXPECT_EQ(formats.front().Extension, u"tile");
  EXPECT_EQ(formats.front().Description, u"Tile picture");
  EXPECT_NE(TPicture::GraphicForExtension(u"TILE"), nullptr);
  EXPECT_TRUE(TPicture::SupportsClipboardFormat(kTileFormat));

  const uint8_t bytes[2] = {7, 9};
  const std::u16string file = test::ArtifactPath(u"picture_test.TILE");
  ASSERT_TRUE(platform::WriteWholeFile(file, bytes, 2));
  TPicture picture;
  picture.LoadFromFile(file);
  ASSERT_NE(dynamic_cast<Tile*>(picture.Graphic()), nullptr);
  EXPECT_EQ(picture.Width(), 7);
  EXPECT_EQ(picture.Height(), 9);
  EXPECT_THROW(picture.LoadFromFile(u"picture_test.unknownkind"), EInvalidGraphic);
  EXPECT_THROW(picture.LoadFromFile(u"no_extension"), EInvalidGraphic);
  EXPECT_EQ(picture.Width(), 7);  // a failed load keeps what was there

  // The registry outlives this test, so the entries must go before owner does. The file is still
  // on disk afterwards, which means the failing load below comes from the missing registration.
  TPicture::UnregisterGraphicClass(&owner);
  EXPECT_EQ(TPicture::GraphicForExtension(u"tile"), nullptr);
  EXPECT_FALSE(TPicture::SupportsClipboardFormat(kTileFormat));
  EXPECT_THROW(picture.LoadFromFile(file), EInvalidGraphic);
  EXPECT_THROW(picture.LoadFromClipboardFormat(kTileFormat, nullptr), EInvalidGraphic);
}

// The property data is exactly what SaveToStream writes, here the bytes 5 and 6. A property name
// other than "Data" is refused, and empty data fails in the tile's own short read.
TEST(Picture, a_form_property_carries_the_graphic_data_under_its_name) {
  Tile source(5, 6), target;
  const std::vector<uint8_t> data = WriteGraphicProperty(source);
  EXPECT_EQ(data, (std::vector<uint8_t>{5, 6}));
  int changes = 0;
  target.OnChange = [&](TObject*) { ++changes; };
  ReadGraphicProperty(target, u"Data", data);
  EXPECT_EQ(target.Width(), 5);
  EXPECT_EQ(changes, 1);
  EXPECT_THROW(ReadGraphicProperty(target, u"DIB", data), EInvalidGraphic);
  EXPECT_THROW(ReadGraphicProperty(target, u"Data", {}), EInvalidGraphic);
}

// A canvas on a made-up device context, made when first asked for.
struct FakeCanvas : TCanvas {
  // Counts the creations, and its address doubles as a unique non-null handle. That works because
  // Tile only records the handle and draws nothing on it.
  int Made = 0;
  void CreateHandle() override {
    ++Made;
    SetHandle(&Made);
  }
};

TEST(Canvas, a_graphic_draws_itself_at_its_size_between_the_change_notifications) {
  FakeCanvas canvas;
  std::vector<std::string> log;
  Tile tile(10, 4);
  // Logging how many drawings the tile has seen places each notification: "changing 0" comes
  // before the first drawing and "change 1" after it.
  canvas.OnChanging = [&](TObject* s) {
    EXPECT_EQ(s, &canvas);
    log.push_back("changing " + std::to_string(tile.Drawn.size()));
  };
  canvas.OnChange = [&](TObject*) { log.push_back("change " + std::to_string(tile.Drawn.size())); };
  EXPECT_FALSE(canvas.HandleAllocated());
  canvas.Draw(3, 5, tile);
  canvas.StretchDraw({0, 0, 40, 8}, tile);
  // Draw adds the tile's own size to the position, 3 + 10 = 13 and 5 + 4 = 9, while StretchDraw
  // passes its rectangle on unchanged.
  EXPECT_EQ(tile.Drawn, (std::vector<TRect>{{3, 5, 13, 9}, {0, 0, 40, 8}}));
  EXPECT_EQ(tile.DrawnOn, (std::vector<void*>{&canvas.Made, &canvas.Made}));
  EXPECT_EQ(canvas.Made, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"changing 0", "change 1", "changing 1", "change 2"}));
  // Nothing to draw: nothing changes.
  Tile empty(0, 4);
  // Two ways of having nothing to draw: a graphic of zero width, and a target rectangle whose left
  // and right are both 5. Neither may send a notification, so the log stays at four entries.
  canvas.Draw(0, 0, empty);
  canvas.StretchDraw({5, 5, 5, 9}, tile);
  EXPECT_TRUE(empty.Drawn.empty());
  EXPECT_EQ(log.size(), 4u);
}

}  // namespace
}  // namespace zelko::vcl

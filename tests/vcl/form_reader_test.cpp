/*
 * Reads components from a description given as code and checks the two phases: while the
 * description runs, the components are in the loading state, and only afterwards is Loaded called
 * on them, the root first. Setters can therefore tell a value from the description from a later
 * change. The failure tests check that no component stays in the loading state, whichever phase
 * throws.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "vcl/form_reader.h"

namespace zelko::vcl {
namespace {

// Global because Loaded takes no arguments. Null turns logging off; a test must reset it before
// its local list goes.
std::vector<std::u16string>* gLoadedLog = nullptr;

// A component whose setter behaves differently while it is read, as a font setter does.
struct Part : TComponent {
  using TComponent::TComponent;
  int Value = 0;
  bool SetWhileLoading = false;
  bool ParentFont = true;
  void SetValue(int v) {
    Value = v;
    SetWhileLoading = Loading();
  }
  void SetFontColor() {
    // Only a change after loading counts as an own setting and unties the font from the parent.
    if (!Loading()) ParentFont = false;
  }
  void Loaded() override {
    TComponent::Loaded();
    if (gLoadedLog) gLoadedLog->push_back(Name());
  }
};

struct Root : Part {
  using Part::Part;
};

TEST(FormReader, properties_are_set_while_loading_then_each_loaded_runs_once_in_order) {
  std::vector<std::u16string> log;
  gLoadedLog = &log;
  Root root;
  root.SetName(u"SynthForm");
  Part* knob = nullptr;
  ReadComponents(root, [&](TFormReader& r) {
    EXPECT_TRUE(root.Loading());
    knob = &r.Add<Part>(u"ResoWheel", [](Part& p) {
      p.SetValue(205);
      p.SetFontColor();
    });
    r.Add<Part>(u"ResoLabel");
    // Nothing is loaded before the whole description has been read.
    EXPECT_TRUE(log.empty());
  });
  gLoadedLog = nullptr;
  // The root was loading before any part was added, so it comes first.
  EXPECT_EQ(log, (std::vector<std::u16string>{u"SynthForm", u"ResoWheel", u"ResoLabel"}));
  ASSERT_NE(knob, nullptr);
  EXPECT_EQ(knob->Owner(), &root);
  EXPECT_TRUE(knob->SetWhileLoading);
  EXPECT_TRUE(knob->ParentFont);  // kept: the colour came from the description
  EXPECT_FALSE(knob->Loading());
  EXPECT_FALSE(root.Loading());
  knob->SetFontColor();
  EXPECT_FALSE(knob->ParentFont);
}

TEST(FormReader, failing_description_leaves_nothing_loading_and_calls_no_loaded) {
  std::vector<std::u16string> log;
  gLoadedLog = &log;
  Root root;
  Part* first = nullptr;
  EXPECT_THROW(ReadComponents(root,
                              [&](TFormReader& r) {
                                first = &r.Add<Part>(u"A");
                                // Names are compared without case, so this clashes with the part
                                // above and throws in the middle of the description.
                                r.Add<Part>(u"a");  // duplicate name
                              }),
               EComponentError);
  gLoadedLog = nullptr;
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(root.Loading());
  // The failed read does not free what it had made; the root still owns this part, so the pointer
  // is valid.
  EXPECT_FALSE(first->Loading());
  for (TComponent* c : root.Components()) EXPECT_FALSE(c->Loading());
}

TEST(FormReader, failing_loaded_still_ends_the_loading_of_the_rest) {
  struct Bad : TComponent {
    using TComponent::TComponent;
    void Loaded() override {
      TComponent::Loaded();
      throw std::runtime_error("bad");
    }
  };
  Root root;
  Part* after = nullptr;
  EXPECT_THROW(ReadComponents(root,
                              [&](TFormReader& r) {
                                r.Add<Bad>(u"Bad");
                                // Read after Bad, so its turn comes once the exception has already
                                // been thrown.
                                after = &r.Add<Part>(u"After");
                              }),
               std::runtime_error);
  EXPECT_FALSE(after->Loading());
}

}  // namespace
}  // namespace zelko::vcl

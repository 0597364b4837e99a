// The host's commands on real files, through the staged plug-in: what they refuse, what they
// say and what they leave behind.
#include <gtest/gtest.h>
#include <zlib.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <sstream>

#include "base/os/modules.h"
#include "base/text.h"
#include "commands.h"
#include "files.h"
#include "parameters.h"
#include "platform/file_stream.h"
#include "platform/registry.h"
#include "platform/window.h"
#include "wav.h"

namespace zelkohost {

extern const Command kRenderCommand, kStateCommand, kSetCommand, kEditorCommand, kEditorImageCommand, kShowCommand;

namespace {

namespace p = zelko::platform;

// The library is looked up relative to the test program, not the working directory: its folder,
// one level up, then stage. The ".." is appended directly, so FolderOf has to return a path that
// ends in a separator.
std::u16string StagedPlugin() {
  return p::FolderOf(p::ExecutablePath()) + u".." + p::PathSeparator() + u"stage" + p::PathSeparator() +
         p::LibraryFileName(u"ZelkoPlug");
}

bool Exists(const std::string& path) { return p::FileExists(zelko::Utf8ToUtf16(path)); }

// The name OutputFile gives its first temporary file beside path.
std::string TempOf(const std::string& path) { return path + "." + std::to_string(p::ProcessId()) + "-0.tmp"; }

std::string Text(const std::string& path) {
  const auto b = ReadSmallFile(path, 1 << 20, "a test file");
  return std::string(b.begin(), b.end());
}

void WriteText(const std::string& path, const std::string& text) {
  WriteFileBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// Googletest builds a new fixture for each test, so each has a Context of its own. The files have
// fixed names in the working directory, so two of these tests must not run there at the same time.
struct Commands : testing::Test {
  Context Ctx;
  const std::string In = "host_cmd_in.wav", Out = "host_cmd_out.wav", State = "host_cmd.state";
  void SetUp() override {
    Ctx.PluginPath = StagedPlugin();
    Ctx.Host.Quiet = true;
    Audio a;
    a.Rate = 44100;
    // 1000 frames of two interleaved channels. The test of changes past the end depends on this
    // length.
    a.Frames.assign(2 * 1000, 0.25f);
    WriteFileBytes(In, WavBytes(a));
    // An output left by an earlier test must not pass for one that this test wrote.
    p::DeleteFileAt(zelko::Utf8ToUtf16(Out));
  }
  // Taking args by value lets tests pass a braced list and leaves a caller's own vector unchanged.
  int Run(const Command& c, std::vector<std::string> args) { return c.Run(Ctx, args); }
  // Plays an editor script; the standard output it printed, with a failure's message last.
  std::string PlayScript(const std::string& text, int& rc) {
    const std::string script = "host_cmd_script.txt";
    WriteText(script, text);
    testing::internal::CaptureStdout();
    std::string error;
    // The exception is held back until the capture has ended. If it escaped, stdout would stay
    // captured and the next CaptureStdout would abort the program. An rc of -1 marks this case.
    try {
      rc = Run(kEditorCommand, {"--script", script});
    } catch (const std::exception& e) {
      rc = -1;
      error = std::string("error: ") + e.what() + "\n";
    }
    return testing::internal::GetCapturedStdout() + error;
  }
};

TEST_F(Commands, output_takes_the_target_place_only_when_committed) {
  WriteText(Out, "keep");
  {
    // This file goes out of scope without Commit, so its destructor has to remove the temporary
    // file and leave the target alone.
    OutputFile f(Out);
    f.Write("new", 3);
    EXPECT_TRUE(Exists(TempOf(Out)));
  }
  EXPECT_EQ(Text(Out), "keep");
  EXPECT_FALSE(Exists(TempOf(Out)));
  OutputFile f(Out);
  f.Write("new", 3);
  // f is still alive during the checks below, so they show that Commit itself replaces the target
  // and not the destructor.
  f.Commit();
  EXPECT_EQ(Text(Out), "new");
  EXPECT_FALSE(Exists(TempOf(Out)));
}

TEST_F(Commands, failed_saves_leave_nothing_behind) {
  // The folder does not exist, so the state has nowhere to go, and the failure must arrive as a
  // HostError.
  EXPECT_THROW(Run(kStateCommand, {"save", "no-such-folder/x.state"}), HostError);
  EXPECT_FALSE(Exists("no-such-folder/x.state"));
}

TEST_F(Commands, rate_option_sets_the_output_file_rate) {
  // Longer than the output buffer, so the sizes are written into the file afterwards.
  Audio a;
  // The input says 44100 and the option 48000. The frame count checked at the end stays 20000, so
  // the option changes the declared rate and does not resample.
  a.Rate = 44100;
  a.Frames.assign(2 * 20000, 0.5f);
  WriteFileBytes(In, WavBytes(a));
  testing::internal::CaptureStdout();
  ASSERT_EQ(Run(kRenderCommand, {In, Out, "--rate", "48000"}), 0);
  testing::internal::GetCapturedStdout();
  const auto bytes = ReadSmallFile(Out, 1 << 20, "a test file");
  // A header of 94 bytes, then 20000 frames * 2 channels * 4 bytes a sample = 160000.
  ASSERT_EQ(bytes.size(), 94u + 160000u);
  // The size is stored low byte first just before the samples. 160000 is 0x027100, so the bytes
  // read 00, 71, 02 and three of them are enough.
  EXPECT_EQ(bytes[90] | bytes[91] << 8 | bytes[92] << 16, 160000);  // the data size, not "unknown"
  const Audio out = ParseWav(bytes);
  EXPECT_EQ(out.Rate, 48000);
  EXPECT_EQ(out.FrameCount(), 20000u);
}

// Reason is a part of the expected message, not the whole of it, so the tests search for it.
struct BadBlock {
  const char* What;
  std::vector<uint8_t> Bytes;
  const char* Reason;
};

// The first byte of a block is its version, and a version 2 block has 29 bytes. Each entry breaks
// one rule and names the complaint it must cause; both state load and render are run over the
// list.
std::vector<BadBlock> BadBlocks() {
  std::vector<uint8_t> v2(29, 0);
  v2[0] = 2;
  std::vector<uint8_t> v3 = v2;
  v3[0] = 3;
  // Three bytes are refused before the version is looked at, although the first is a valid 2. The
  // five letters get as far as the version check, where 'h' is read as an unknown version.
  return {{"three bytes", {2, 0, 0}, "not a state block"},
          {"version 3", v3, "unknown state version 3"},
          {"cut short", std::vector<uint8_t>(v2.begin(), v2.begin() + 20), "too short (20 of 29 bytes)"},
          {"a text file", {'h', 'e', 'l', 'l', 'o'}, "unknown state version"}};
}

TEST_F(Commands, state_load_says_when_the_plug_in_ignored_the_block) {
  // A block the plug-in ignores gives exit code 1 and a reason on stderr, not an exception. Stdout
  // is captured only to keep the test's output quiet.
  for (const auto& b : BadBlocks()) {
    WriteFileBytes(State, b.Bytes);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int rc = Run(kStateCommand, {"load", State});
    testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, 1) << b.What;
    EXPECT_NE(err.find(b.Reason), std::string::npos) << b.What << ": " << err;
  }
  // The first byte is a known version, so it is the length that causes the refusal. Unlike the
  // blocks above, this one throws.
  WriteFileBytes(State, std::vector<uint8_t>(70000, 2));  // read no further than a state could be
  EXPECT_THROW(Run(kStateCommand, {"load", State}), HostError);
  // Version 1 is still accepted, and its block is one byte shorter than version 2: 28 against 29.
  std::vector<uint8_t> v1(28, 0);
  v1[0] = 1;
  WriteFileBytes(State, v1);
  testing::internal::CaptureStdout();
  EXPECT_EQ(Run(kStateCommand, {"load", State}), 0);
  testing::internal::GetCapturedStdout();
}

// Render throws for the same blocks for which state load returns 1. The old output text must
// survive each round, which shows that the state is checked before the output is replaced.
TEST_F(Commands, render_refuses_an_ignored_state_before_writing) {
  WriteText(Out, "keep");
  for (const auto& b : BadBlocks()) {
    WriteFileBytes(State, b.Bytes);
    try {
      Run(kRenderCommand, {In, Out, "--state", State});
      // Reached only if Run returned, which means that the bad block was accepted.
      ADD_FAILURE() << b.What << " was used";
    } catch (const HostError& e) {
      EXPECT_NE(std::string(e.what()).find(b.Reason), std::string::npos) << b.What << ": " << e.what();
    }
    EXPECT_EQ(Text(Out), "keep") << b.What;
  }
}

TEST_F(Commands, render_warns_of_changes_past_the_end) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // The input's frames are 0 to 999, so a change at 999 still applies and one at 1000 is the first
  // past the end. That makes one ignored change and one warning, and the render still succeeds.
  const int rc = Run(kRenderCommand, {In, Out, "--at", "999:0=5", "--at", "1000:1=7"});
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(rc, 0);
  EXPECT_NE(out.find("\"ignored_changes\":1"), std::string::npos) << out;
  EXPECT_NE(err.find("--at 1000 is past the end of the input (1000 frames)"), std::string::npos) << err;
  EXPECT_EQ(err.find("--at 999"), std::string::npos) << err;
}

// A doubtful change brings a warning but is not held back: the value read back must be the odd
// one, such as 2000, not one clamped to 1024.
TEST_F(Commands, odd_changes_are_reported_and_still_passed_on) {
  Instance plug(Ctx.Library(), Ctx.Host, 1);
  struct Case {
    IndexValue Change;
    const char* Warning;  // empty: none
  };
  // Both ends of a range belong to it, so 1024 for parameter 0 and 1 for parameter 5 pass
  // silently. Indices 6 and -1 lie just outside the six parameters.
  const Case cases[] = {{{1, 2000}, "2000 is outside the range 0 to 1024 of parameter 1 (Resonance)"},
                        {{5, -1}, "-1 is outside the range 0 to 1 of parameter 5 (X 2)"},
                        {{0, 1024}, ""},
                        {{5, 1}, ""},
                        {{6, 3}, "no parameter 6"},
                        {{-1, 3}, "no parameter -1"}};
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    ApplyChecked(plug, c.Change);
    const std::string err = testing::internal::GetCapturedStderr();
    // With an empty Warning stderr must be wholly empty, so a different, unexpected warning fails
    // as well.
    if (*c.Warning)
      EXPECT_NE(err.find(c.Warning), std::string::npos) << c.Change.Index << "=" << c.Change.Value << ": " << err;
    else
      EXPECT_EQ(err, "") << c.Change.Index << "=" << c.Change.Value;
    // Only indices 0 to 5 name a parameter whose value can be fetched back.
    if (c.Change.Index >= 0 && c.Change.Index < 6) {
      EXPECT_EQ(plug.Apply(c.Change.Index, 0, zelko::PF_Fetch), c.Change.Value);
    }
  }
}

TEST_F(Commands, unknown_options_are_named) {
  for (const auto& [command, args] :
       std::vector<std::pair<const Command*, std::vector<std::string>>>{{&kRenderCommand, {In, Out, "--bogus"}},
                                                                        {&kSetCommand, {"0=1", "-x"}},
                                                                        {&kStateCommand, {"load", State, "--jsn"}}}) {
    try {
      Run(*command, args);
      ADD_FAILURE() << command->Name << " took " << args.back();
    } catch (const UsageError& e) {
      // The unknown option stands last in each list, so args.back() is the text the message must
      // quote.
      EXPECT_EQ(std::string(e.what()), "unknown option '" + args.back() + "'");
    }
  }
}

TEST_F(Commands, editor_commands_refuse_bad_input_before_showing_anything) {
  const std::string script = "host_cmd_script.txt", shortState = "host_cmd_short.state";
  // The first line is valid, so the message must count lines from 1 and point to the second.
  WriteText(script, "move 10 10\njump 1 2\n");
  WriteText(shortState, "abc");
  struct Case {
    const Command* command;
    std::vector<std::string> args;
    // Both error types are caught below, and this flag tells which one the case must raise. The
    // message must then match in full.
    bool usage;  // a usage error, else the host's
    std::string message;
  } cases[] = {
      {&kEditorCommand, {"--script", script}, true, "line 2: unknown command 'jump'"},
      {&kEditorCommand, {}, true, "editor needs --script FILE"},
      {&kEditorImageCommand, {"x.png", "--ppi", "5"}, true, "--ppi takes 48 to 480"},
      {&kEditorImageCommand,
       {"x.png", "--state", shortState},
       false,
       shortState + ": not a state block (3 bytes), which the plug-in ignores"},
  };
  for (const Case& c : cases) {
    try {
      Run(*c.command, c.args);
      ADD_FAILURE() << c.command->Name << " took bad input";
    } catch (const UsageError& e) {
      EXPECT_TRUE(c.usage);
      EXPECT_EQ(std::string(e.what()), c.message);
    } catch (const HostError& e) {
      EXPECT_FALSE(c.usage);
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // The image cases must fail before their output file is created.
  EXPECT_FALSE(Exists("x.png"));
}

// This asks as a plug-in does when it builds a menu: entry 0, 1, 2 and so on until the host
// answers null. The limit of 10 ends the loop even if the null does not come, and the comparison
// then fails on the surplus entries.
TEST_F(Commands, host_offers_its_own_menu_entries_then_none) {
  zelko::THostObject* h = Ctx.Host.Object();
  std::vector<std::pair<std::string, int32_t>> entries;
  for (int32_t n = 0; n < 10; ++n) {
    // The request returns a plain integer that carries the entry's address, hence the cast. The
    // name is copied into a string at once, so the test does not depend on how long the host keeps
    // the entry.
    const auto* e =
        reinterpret_cast<const zelko::THostParamMenuEntry*>(h->Ops->HostRequest(h, 1, zelko::HR_ParamMenuEntry, 2, n));
    if (!e) break;
    entries.emplace_back(e->Name, e->Flags);
  }
  // One plain, one checked, one disabled.
  EXPECT_EQ(entries, (std::vector<std::pair<std::string, int32_t>>{{"Automate", 0}, {"MIDI learn", 2}, {"Unlink", 1}}));
}

TEST_F(Commands, editor_script_ends_with_the_parameters_and_center) {
  const std::string script = "host_cmd_script.txt";
  WriteText(script, "# a comment\nmove 10 10\nmods ctrl\nwait 30\nmods none\n");
  testing::internal::CaptureStdout();
  EXPECT_EQ(Run(kEditorCommand, {"--script", script}), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  // The last brace starts the final event, because that event holds an array but no nested object.
  const std::string last = out.substr(out.rfind('{'));
  // Moving the mouse, holding Ctrl and waiting must not alter anything, so these are the values a
  // new instance starts with.
  EXPECT_EQ(last, "{\"event\":\"done\",\"params\":[1024,205,1024,0,512,0],\"center\":1}\n");
  EXPECT_NE(out.find("{\"event\":\"request\",\"code\":33,\"index\":0,\"value\":1}"), std::string::npos);
}

// The editor driven through the host as a person would: events in the order the plug-in makes them.
struct EditorRun {
  std::vector<std::string> Lines;
  // Returns the index of the first line at or after from that contains text, or -1. Passing the
  // index of an earlier event checks the order of two events, not just that both occurred.
  int Find(const std::string& text, int from = 0) const {
    for (int i = from; i < static_cast<int>(Lines.size()); ++i)
      if (Lines[i].find(text) != std::string::npos) return i;
    return -1;
  }
};

TEST_F(Commands, editor_script_drag_reset_and_center_menu) {
  const std::string script = "host_cmd_script.txt";
  // Cutoff knob down; Resonance up, then "&Reset" from its menu by key; CENTER off by a click,
  // its menu (host entries for index -1), then reset by key.
  WriteText(script,
            "move 30 28\ndrag 0 30\n"
            "move 195 28\ndrag 0 -20\nclick right\nwait 30\nkey r\nwait 30\n"
            "move 441 86\nclick left\nwait 30\nclick right\nwait 30\nkey r\nwait 30\n");
  testing::internal::CaptureStdout();
  ASSERT_EQ(Run(kEditorCommand, {"--script", script}), 0);
  EditorRun run;
  std::istringstream out(testing::internal::GetCapturedStdout());
  for (std::string line; std::getline(out, line);) run.Lines.push_back(line);

  // The host hears of the cutoff before the plug-in's hint for it.
  const int change = run.Find("{\"event\":\"param_change\",\"index\":0,");
  ASSERT_GE(change, 0);
  // Searching from the change skips hints printed earlier, and the check below wants this hint on
  // the very next line.
  const int hint = run.Find("{\"event\":\"hint\",\"text\":\"Cutoff frequency: ", change);
  EXPECT_EQ(hint, change + 1);
  // Reset brings Resonance back to 205 and tells the host.
  const int resoMenu = run.Find("{\"event\":\"request\",\"code\":18,\"index\":1,");
  ASSERT_GE(resoMenu, 0);
  // The search starts at the menu request, so a 205 that the drag might have passed through before
  // it does not count.
  EXPECT_GE(run.Find("{\"event\":\"param_change\",\"index\":1,\"value\":205}", resoMenu), 0);
  // CENTER's menu asks for index -1; CENTER never reaches the host as a parameter.
  EXPECT_GE(run.Find("{\"event\":\"request\",\"code\":18,\"index\":-1,"), 0);
  // Find gives -1 when there is no such line, so a result below 0 means the event did not occur.
  EXPECT_LT(run.Find("{\"event\":\"param_change\",\"index\":-1"), 0);
  const std::string& last = run.Lines.back();
  EXPECT_NE(last.find("\"params\":["), std::string::npos);
  // The expected text starts after the first value, since Cutoff was dragged and its exact end
  // value is not the point here. The next check only makes sure that it left 1024.
  EXPECT_NE(last.find(",205,1024,0,512,0],\"center\":1}"), std::string::npos) << last;
  EXPECT_EQ(last.find("\"params\":[1024,"), std::string::npos) << last;
}

// The context menu chosen with the mouse: right click, then move onto the item and click it.
// At 96 PPI the rows sit at 12 ("&Reset"), 32 ("Automate"), 52 ("MIDI learn") and 72 ("Unlink",
// disabled) from the menu's top; the separator between "&Reset" and the host's entries is hidden.
TEST_F(Commands, editor_script_context_menu_items_chosen_with_the_mouse) {
  const std::string kResoKnob = "move 195 28\n", kCenter = "move 441 86\n";
  const std::string kOpen = "click right\nwait 60\n";
  auto choose = [](int row) { return "move menu 30 " + std::to_string(row) + "\nwait 30\nclick left\nwait 60\n"; };
  const struct {
    const char* Name;
    std::string Script;
    std::vector<std::string> Present, Absent;
    std::string DoneTail;  // the end of the last line
  } cases[] = {
      {"reset on a knob tells the host",
       kResoKnob + "drag 0 -20\n" + kOpen + choose(12),
       {"{\"event\":\"param_change\",\"index\":1,\"value\":205}"},
       {},
       "[1024,205,1024,0,512,0],\"center\":1}"},
      {"a host entry on a knob names the knob",
       kResoKnob + kOpen + choose(32),
       {"{\"event\":\"request\",\"code\":18,\"index\":1,",
        "{\"event\":\"request\",\"code\":0,\"index\":1,\"value\":0}"},
       {"\"param_change\""},
       "[1024,205,1024,0,512,0],\"center\":1}"},
      {"the checked host entry on a knob",
       kResoKnob + kOpen + choose(52),
       {"{\"event\":\"request\",\"code\":0,\"index\":1,\"value\":1}"},
       {},
       "\"center\":1}"},
      {"a disabled host entry does nothing",
       kResoKnob + kOpen + choose(72),
       {},
       {"{\"event\":\"request\",\"code\":0,"},
       "\"center\":1}"},
      {"a host entry on CENTER sends index -1",
       kCenter + kOpen + choose(32),
       {"{\"event\":\"request\",\"code\":18,\"index\":-1,",
        "{\"event\":\"request\",\"code\":0,\"index\":-1,\"value\":0}"},
       {},
       "\"center\":1}"},
      {"reset on CENTER turns it on without telling the host",
       kCenter + "click left\nwait 30\n" + kOpen + choose(12),
       {},
       {"\"param_change\"", "{\"event\":\"request\",\"code\":0,"},
       "[1024,205,1024,0,512,0],\"center\":1}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    int rc = 0;
    const std::string out = PlayScript(c.Script, rc);
    ASSERT_EQ(rc, 0) << out;
    for (const auto& text : c.Present) EXPECT_NE(out.find(text), std::string::npos) << text << "\n" << out;
    for (const auto& text : c.Absent) EXPECT_EQ(out.find(text), std::string::npos) << text << "\n" << out;
    const std::string last = out.substr(out.rfind("{\"event\":\"done\""));
    EXPECT_NE(last.find(c.DoneTail), std::string::npos) << last;
  }
}

TEST_F(Commands, editor_script_menu_coordinates_need_an_open_menu) {
  int rc = 0;
  // The knob is under the mouse but nothing has opened its menu, so the second line has no menu to
  // measure from. PlayScript turns the exception into -1 and the error text.
  const std::string out = PlayScript("move 195 28\nmove menu 30 12\n", rc);
  EXPECT_EQ(rc, -1);
  EXPECT_NE(out.find("error: line 2: no menu is open at the mouse"), std::string::npos) << out;
}

// A host that removes the plug-in and adds it again loads the library a second time into the
// same process: the editor must come up and take input as the first time.
TEST_F(Commands, editor_script_works_again_after_the_plug_in_was_unloaded) {
  const std::string script = "host_cmd_script.txt";
  WriteText(script, "move 30 28\ndrag 0 10\nwait 20\n");
  for (int round = 0; round < 2; ++round) {
    Context ctx;  // a library of its own, unloaded at the end of the round
    ctx.PluginPath = StagedPlugin();
    ctx.Host.Quiet = true;
    testing::internal::CaptureStdout();
    std::vector<std::string> args{"--script", script};
    ASSERT_EQ(kEditorCommand.Run(ctx, args), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("{\"event\":\"param_change\",\"index\":0,\"value\":1014}"), std::string::npos)
        << "round " << round << "\n"
        << out;
  }
}

#if !defined(_WIN32)
// Without a display (here: asked to stay headless, whatever $DISPLAY says) show says so at
// once instead of waiting for a person who can never close the window.
TEST_F(Commands, show_without_a_display_says_so_and_ends) {
  setenv("ZELKO_HEADLESS", "1", 1);
  try {
    Run(kShowCommand, {});
    ADD_FAILURE() << "show ran";
  } catch (const HostError& e) {
    EXPECT_NE(std::string(e.what()).find("show needs a display"), std::string::npos) << e.what();
  }
  unsetenv("ZELKO_HEADLESS");
}
#endif

#if !defined(_WIN32)
// The system's one left button: a finger's tap, which the system also makes into a press and a
// release, ends a mouse press on a knob elsewhere; the knob does not stay pressed.
TEST_F(Commands, editor_script_tap_elsewhere_ends_a_knobs_mouse_press) {
  const std::string script = "host_cmd_script.txt";
  WriteText(script, "move 198 25\nwait 40\ndown left\ntouch down 34 77 1\ntouch up 1\nup left\n");
  testing::internal::CaptureStdout();
  ASSERT_EQ(Run(kEditorCommand, {"--script", script, "--check"}), 0);
  const std::string checked = testing::internal::GetCapturedStdout();
  EXPECT_NE(checked.find("\"gauges_match\":[true]"), std::string::npos) << checked;
}
#endif

// A knob lit while the mouse has it goes dark once the pointer has left, however the press
// ended: a plain click after a drag long enough to take the pointer round the screen's edge
// (under Wine the leave reported during the drag ended the system's leave tracking), or a
// press that the middle button's click ends while the left one is still down, let go outside
// the editor (Wine tracks no leave for a window the pointer is not over, and the release had
// entered the knob again).
TEST_F(Commands, editor_script_knob_goes_dark_once_the_pointer_has_left) {
  const std::string closing = "up left\nup right\nup middle\nmods none\nkey Escape\nwait 100\n";
  for (const char* body : {"move 23 34\ndrag 0 1200\ndown left\nup left\n",
                           "move 23 34\ndrag 0 275\ndown left\nclick middle\nmove -58 144\nup left\n"}) {
    SCOPED_TRACE(body);
    const std::string script = "host_cmd_script.txt";
    WriteText(script, body + closing);
    testing::internal::CaptureStdout();
    ASSERT_EQ(Run(kEditorCommand, {"--script", script, "--check"}), 0);
    const std::string checked = testing::internal::GetCapturedStdout();
    EXPECT_NE(checked.find("\"gauges_match\":[true]"), std::string::npos) << checked;
  }
}

// `settle 0`: no more time than it takes the editor to handle the input and its animation
// ticker to run after it, so the hint for where the pointer is, and for a value the wheel
// changed, comes before the next input in either build, however late the ticker runs. Moves
// with nothing between them outrun it and skip hints.
TEST_F(Commands, editor_script_settle_waits_for_the_hint_of_every_input) {
  const std::string script = "host_cmd_script.txt";
  WriteText(script,
            "move 195 28\nsettle 0\nwheel 2\nsettle 0\nmove 360 28\nsettle 0\nwheel -1\nsettle 0\n"
            "move 30 78\nsettle 0\n");
  testing::internal::CaptureStdout();
  ASSERT_EQ(Run(kEditorCommand, {"--script", script}), 0);
  std::istringstream out(testing::internal::GetCapturedStdout());
  std::vector<std::string> seen;
  for (std::string line; std::getline(out, line);)
    if (line.find("\"hint\"") != std::string::npos || line.find("param_change") != std::string::npos)
      seen.push_back(line);
  EXPECT_EQ(seen, (std::vector<std::string>{
                      R"({"event":"hint","text":"Resonance: |||"})",
                      R"({"event":"param_change","index":1,"value":213})",
                      R"({"event":"hint","text":"Resonance: |||"})",
                      R"({"event":"hint","text":"Low pass: |||||||||||||||||||"})",
                      R"({"event":"param_change","index":2,"value":1016})",
                      R"({"event":"hint","text":"Low pass: |||||||||||||||||||"})",
                      R"({"event":"hint","text":"Band pass: "})",
                  }));
}

// An open menu keeps the hint of the control it was opened on, with the pointer on the menu
// and the hint tick running: how many ticks fall while a menu is open is the clock's choice.
// Once it closes, the hint is the control's under the pointer (here the same one: no event).
TEST_F(Commands, editor_script_open_menu_leaves_the_hint_alone) {
  const std::string script = "host_cmd_script.txt";
  WriteText(script,
            "move 195 28\nsettle 0\nclick right\nsettle 0\nmove 200 33\nsettle 0\nwait 100\n"
            "key Escape\nsettle 0\n");
  testing::internal::CaptureStdout();
  ASSERT_EQ(Run(kEditorCommand, {"--script", script}), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  // The menu asks the host for its entries as it opens; the hints from there on.
  const size_t opened = out.find("{\"event\":\"request\",\"code\":18,");
  ASSERT_NE(opened, std::string::npos) << "no menu opened\n" << out;
  EXPECT_NE(out.rfind(R"({"event":"hint","text":"Resonance: |||"})", opened), std::string::npos) << out;
  EXPECT_EQ(out.find("\"hint\"", opened), std::string::npos) << out;
}

// A menu closed by a click, then the right button pressed outside every window (on Win32 that
// makes another program the active one) and released over the knob: the menu that opens brings
// the editor's window to the front, so Escape and the end of the script close it. Under Wine
// this session never ended before.
TEST_F(Commands, editor_script_menu_opened_from_outside_closes) {
  const std::string script = "host_cmd_script.txt";
  WriteText(script,
            "move 193 28\nwait 40\nclick right\nwait 100\nclick left\nwait 40\nmove 344 116\nwait 40\n"
            "down right\nwait 40\nmove 193 30\nwait 40\nup right\nwait 100\n");
  testing::internal::CaptureStdout();
  ASSERT_EQ(Run(kEditorCommand, {"--script", script, "--check"}), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("{\"event\":\"request\",\"code\":18,\"index\":1,"), std::string::npos) << out;
  EXPECT_NE(out.find("\"open_windows\":0"), std::string::npos) << out;
}

// The host window hands every wheel to the editor, whose default handling gives what no
// control takes back to its parent: over a label, a gap, a bevel's edge or outside the editor
// the turn must end there, in both directions.
TEST_F(Commands, editor_script_wheel_that_no_control_takes_ends) {
  const char* places[] = {"5 5", "120 3", "250 60", "499 104", "-20 -20", "600 50"};
  for (const char* place : places) {
    SCOPED_TRACE(place);
    int rc = 0;
    const std::string out =
        PlayScript(std::string("move ") + place + "\nwait 20\nwheel 1\nwheel -2\nmods ctrl\nwheel 3\nmods none\n", rc);
    ASSERT_EQ(rc, 0) << out;
    EXPECT_EQ(out.find("\"param_change\""), std::string::npos) << out;
    EXPECT_NE(out.find("{\"event\":\"done\",\"params\":[1024,205,1024,0,512,0],\"center\":1}"), std::string::npos)
        << out;
  }
}

// An item chosen by key starts the menu's closing fade; the plug-in unloaded at once, before
// the fade ends, takes the fade down with it and the next load starts afresh.
TEST_F(Commands, editor_script_menu_item_chosen_by_key_then_unloaded) {
  const std::string script = "host_cmd_script.txt";
  WriteText(script, "move 195 28\ndrag 0 -20\nclick right\nwait 60\nkey Down\nkey Enter\n");
  for (int round = 0; round < 2; ++round) {
    Context ctx;  // unloaded at the end of the round
    ctx.PluginPath = StagedPlugin();
    ctx.Host.Quiet = true;
    testing::internal::CaptureStdout();
    std::vector<std::string> args{"--script", script};
    ASSERT_EQ(kEditorCommand.Run(ctx, args), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("{\"event\":\"request\",\"code\":18,\"index\":1,"), std::string::npos) << out;
  }
}

// A knob's drag leaves the pointer where the press was; the next drag starts from there, so two
// drags of 10 pixels move the cutoff as far as one of 20.
TEST_F(Commands, editor_script_drag_starts_where_the_system_has_the_pointer) {
  int rc = 0;
  const std::string twice = PlayScript("move 30 28\ndrag 0 10\nwait 20\ndrag 0 10\nwait 20\n", rc);
  ASSERT_EQ(rc, 0) << twice;
  EXPECT_NE(twice.find("\"params\":[1004,"), std::string::npos) << twice;
}

// A modifier held from the script's first line on is held when the wheel turns.
TEST_F(Commands, editor_script_modifier_from_the_first_line_reaches_the_wheel) {
  int rc = 0;
  const std::string out = PlayScript("mods ctrl\nwait 40\nmove 192 24\nwait 40\nwheel -1\nwait 40\n", rc);
  ASSERT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("{\"event\":\"param_change\",\"index\":1,\"value\":201}"), std::string::npos) << out;
}

TEST_F(Commands, editor_script_wheel_notch_moves_a_knob_by_8_and_by_4_with_ctrl) {
  const std::string script = "host_cmd_script.txt";
  WriteText(script, "move 30 78\nclick left\nwait 20\nwheel 1\nwait 20\nmods ctrl\nwheel 1\nwait 20\nmods none\n");
  testing::internal::CaptureStdout();
  ASSERT_EQ(Run(kEditorCommand, {"--script", script}), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  // Parameter 3 starts at 0, so a plain notch gives 8 and the one with Ctrl 8 + 4 = 12. The second
  // search begins at the first match to fix their order.
  const size_t first = out.find("{\"event\":\"param_change\",\"index\":3,\"value\":8}");
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_NE(out.find("{\"event\":\"param_change\",\"index\":3,\"value\":12}", first), std::string::npos) << out;
}

TEST_F(Commands, editor_script_wheel_moves_the_knob_under_the_mouse_without_a_click_first) {
  struct Case {
    int X, Y;
    const char* Change;
  } cases[] = {{30, 78, "{\"event\":\"param_change\",\"index\":3,\"value\":8}"},
               {195, 28, "{\"event\":\"param_change\",\"index\":1,\"value\":213}"}};
  for (const Case& c : cases) {
    const std::string script = "host_cmd_script.txt";
    WriteText(script, "move " + std::to_string(c.X) + " " + std::to_string(c.Y) + "\nwait 20\nwheel 1\nwait 20\n");
    testing::internal::CaptureStdout();
    ASSERT_EQ(Run(kEditorCommand, {"--script", script}), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(c.Change), std::string::npos) << out;
  }
}

// Fingers on the editor's knobs, injected as a touch screen makes them. Where the platform
// cannot inject touch (Wine), the script is refused before the editor shows.
TEST_F(Commands, editor_script_touch_pans_double_taps_pinches_and_rotates_the_knobs) {
  const struct {
    const char* Name;
    std::string Script;
    std::vector<std::string> Present;  // in this order
    std::string DoneParams;
  } cases[] = {
      // 12 pixels down, a finger moving twice as far as the mouse.
      {"a finger dragged down over the cutoff lowers it",
       "touch down 30 20\ntouch move 30 24\ntouch move 30 28\ntouch move 30 32\ntouch up\nwait 30\n",
       {"{\"event\":\"param_change\",\"index\":0,\"value\":1016}",
        "{\"event\":\"param_change\",\"index\":0,\"value\":1000}"},
       "[1000,205,1024,0,512,0]"},
      {"a double tap on the resonance after moving it resets it",
       "touch down 195 30\ntouch move 195 20\ntouch up\nwait 100\n"
       "touch down 195 28\nwait 40\ntouch up\nwait 100\ntouch down 197 29\nwait 40\ntouch up\nwait 30\n",
       {"{\"event\":\"param_change\",\"index\":1,\"value\":225}",
        "{\"event\":\"param_change\",\"index\":1,\"value\":205}"},
       "[1024,205,1024,0,512,0]"},
      // 20 then 30 then 40 pixels apart: half the way, a value a pixel.
      {"two fingers pinched apart on the resonance raise it",
       "touch down 185 28 1\ntouch down 205 28 2\ntouch move 175 28 1\ntouch move 215 28 2\n"
       "touch up 1\ntouch up 2\nwait 30\n",
       {"{\"event\":\"param_change\",\"index\":1,\"value\":210}",
        "{\"event\":\"param_change\",\"index\":1,\"value\":215}"},
       "[1024,215,1024,0,512,0]"},
      // The line between the fingers turns clockwise by 0.26 radians: 64 values a radian.
      {"two fingers turned clockwise on the high pass raise it",
       "touch down 180 78 1\ntouch down 210 78 2\ntouch move 180 74 1\ntouch move 210 82 2\n"
       "touch up 1\ntouch up 2\nwait 30\n",
       {"{\"event\":\"param_change\",\"index\":4,\"value\":520}",
        "{\"event\":\"param_change\",\"index\":4,\"value\":529}"},
       "[1024,205,1024,0,529,0]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    int rc = 0;
    const std::string out = PlayScript(c.Script, rc);
    if (!p::TouchInjectionPresent()) {
      EXPECT_EQ(rc, -1);
      EXPECT_NE(out.find("error: line 1: this system cannot inject touch input"), std::string::npos) << out;
      EXPECT_EQ(out.find("\"event\""), std::string::npos) << out;
      continue;
    }
    ASSERT_EQ(rc, 0) << out;
    size_t at = 0;
    for (const auto& text : c.Present) {
      at = out.find(text, at);
      EXPECT_NE(at, std::string::npos) << text << "\n" << out;
      if (at == std::string::npos) break;
    }
    const std::string last = out.substr(out.rfind("{\"event\":\"done\""));
    EXPECT_NE(last.find("\"params\":" + c.DoneParams), std::string::npos) << last;
  }
}

TEST_F(Commands, editor_script_touch_lines_name_their_faults) {
  const struct {
    std::string Script, Error;
  } cases[] = {
      {"touch lift\n", "line 1: touch down, move or up expected"},
      {"touch up\n", "line 1: finger 1 is not down"},
      {"touch move 10 10 3\n", "line 1: finger 3 is not down"},
      {"touch down 30 20\ntouch down 40 20 1\n", "line 2: finger 1 is down already"},
      {"touch down 30\n", "line 1: a number is missing"},
      {"touch down 30 20 -1\n", "line 1: a finger number is 0 or more"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Script);
    int rc = 0;
    const std::string out = PlayScript(c.Script, rc);
    EXPECT_EQ(rc, -1);
    const std::string expected = p::TouchInjectionPresent() ? c.Error : "line 1: this system cannot inject touch input";
    EXPECT_NE(out.find("error: " + expected), std::string::npos) << out;
  }
}

// The host's editor images are 8-bit RGB PNG files with unfiltered rows: Raw holds each row's
// filter byte, then its pixels.
struct HostImage {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Raw;
  uint32_t At(int x, int y) const {
    // A row takes 1 + 3 * Width bytes. With Width 500, pixel (2, 1) starts at 1501 + 1 + 6 = 1508.
    // The coordinates must lie inside the image.
    const uint8_t* p = &Raw[size_t(y) * (1 + 3 * size_t(Width)) + 1 + 3 * size_t(x)];
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
  }
};

// Walks the file's chunks, takes the size from IHDR, joins the IDAT data and inflates it into Raw.
// A missing file leaves nothing to inflate and gives an empty image with width 0, which callers
// can test for.
HostImage ReadHostPng(const std::string& pngPath) {
  std::ifstream f(pngPath, std::ios::binary);
  const std::string d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // Char may be signed, so each byte goes through uint8_t first. Otherwise a byte of 0x80 or more
  // would be sign-extended and spoil the higher bits.
  auto be32 = [&](size_t at) {
    return (uint32_t(uint8_t(d[at])) << 24) | (uint32_t(uint8_t(d[at + 1])) << 16) |
           (uint32_t(uint8_t(d[at + 2])) << 8) | uint32_t(uint8_t(d[at + 3]));
  };
  HostImage image;
  std::string packed;
  for (size_t at = 8; at + 8 <= d.size();) {
    const uint32_t len = be32(at);
    const std::string type = d.substr(at + 4, 4);
    if (type == "IHDR") image.Width = int(be32(at + 8)), image.Height = int(be32(at + 12));
    // The IDAT chunks are pieces of one zlib stream and cannot be inflated one by one.
    if (type == "IDAT") packed += d.substr(at + 8, len);
    // Besides its data a chunk has 12 bytes: length, type and checksum, 4 each. The checksum is
    // skipped.
    at += 12 + len;
  }
  image.Raw.resize(size_t(image.Height) * (1 + 3 * size_t(image.Width)));
  // On entry size is the room in Raw, on return the number of bytes written. A different number
  // means that the pixels are not laid out as At expects.
  uLongf size = image.Raw.size();
  if (uncompress(image.Raw.data(), &size, reinterpret_cast<const Bytef*>(packed.data()), packed.size()) != Z_OK ||
      size != image.Raw.size())
    return {};
  return image;
}

// The cutoff gauge follows its knob: after a drag it looks as it does when the host sets the
// value the drag ended at. The mouse rests elsewhere long enough for the gauge to glide there.
TEST_F(Commands, editor_script_cutoff_gauge_ends_at_the_knob_value) {
  int rc = 0;
  const std::string dragged = PlayScript("move 30 28\ndrag 0 30\nmove 300 100\nwait 1500\nshot host_cmd_a.png\n", rc);
  ASSERT_EQ(rc, 0) << dragged;
  const size_t at = dragged.find("\"params\":[");
  ASSERT_NE(at, std::string::npos) << dragged;
  // The offset 10 is the length of the searched text, quotes and bracket included. Cutoff is the
  // first value, and atoi stops at the comma after it.
  const int cutoff = std::atoi(dragged.c_str() + at + 10);
  // If the drag had done nothing, both images would show the default and the comparison would
  // prove nothing.
  EXPECT_LT(cutoff, 1000);
  const std::string script = "host_cmd_script.txt";
  WriteText(script, "move 300 100\nwait 1500\nshot host_cmd_b.png\n");
  testing::internal::CaptureStdout();
  // The mouse rests at the same place as in the first run, so its position cannot make the images
  // differ.
  ASSERT_EQ(Run(kEditorCommand, {"--script", script, "--set", "0=" + std::to_string(cutoff)}), 0);
  testing::internal::GetCapturedStdout();

  const HostImage a = ReadHostPng("host_cmd_a.png"), b = ReadHostPng("host_cmd_b.png");
  // An unreadable image has width 0; stopping here keeps At from reading an empty buffer.
  ASSERT_EQ(a.Width, 500);
  ASSERT_EQ(b.Width, 500);
  int differing = 0;
  // Only the gauge's rectangle is compared, 108 x 14 pixels, so other traces of the drag elsewhere
  // in the window do not count.
  for (int y = 34; y < 48; ++y)  // CutoffFreqValueSlider
    for (int x = 56; x < 164; ++x) differing += a.At(x, y) != b.At(x, y);
  EXPECT_EQ(differing, 0) << "cutoff " << cutoff;
}

// The editor through the host in either build: the host's translator, and without one the
// catalogue file for the language of the shared settings, translate its labels and switch
// captions alike; nothing else in the image changes.
TEST_F(Commands, editor_image_translated_by_the_host_or_by_the_catalogue_file) {
  const std::u16string key = u"Software\\Orbanic\\Shared\\Language";
  struct LanguageSetting {  // the shared settings of a German user, for this test only
    const std::u16string& Key;
    explicit LanguageSetting(const std::u16string& k) : Key(k) {
      p::RegWriteString(p::RegRoot::CurrentUser, Key, u"Program Language", u"de");
    }
    ~LanguageSetting() { p::RegRemoveValue(p::RegRoot::CurrentUser, Key, u"Program Language"); }
  };
  auto image = [](Context& ctx, const std::string& out) {
    ctx.PluginPath = StagedPlugin();
    ctx.Host.Quiet = true;
    std::vector<std::string> args{out, "--ppi", "96"};
    EXPECT_EQ(kEditorImageCommand.Run(ctx, args), 0) << out;
    EXPECT_TRUE(ctx.Host.Exceptions.empty()) << out << ": " << ctx.Host.Exceptions.front();
    return ReadHostPng(out);
  };
  Context plainCtx, hostCtx, filesCtx;
  const HostImage plain = image(plainCtx, "host_cmd_plain.png");
  hostCtx.Host.LoadCatalogue(ZELKO_TEST_HOST_FILES "/catalog_de.txt");
  const HostImage byHost = image(hostCtx, "host_cmd_by_host.png");
  HostImage byFiles;
  {
    LanguageSetting german(key);
    filesCtx.Host.Translator = false;
    filesCtx.Host.Paths[1039] = ZELKO_TEST_LOCALE;
    byFiles = image(filesCtx, "host_cmd_by_files.png");
  }
  ASSERT_EQ(plain.Width, 500);
  ASSERT_EQ(byHost.Width, 500);

  // The five knob titles, CENTER and both switches; "X 2" stays as it is.
  struct Box {
    int Left, Top, Width, Height;
    bool Holds(int x, int y) const { return x >= Left && x < Left + Width && y >= Top && y < Top + Height; }
  };
  const Box translated[] = {{59, 5, 106, 16},   {224, 5, 106, 16}, {389, 5, 106, 16}, {59, 55, 106, 16},
                            {224, 55, 106, 16}, {434, 55, 60, 16}, {339, 73, 41, 26}, {421, 73, 41, 26}};
  std::vector<int> changedIn(std::size(translated), 0);
  int changedElsewhere = 0;
  for (int y = 0; y < plain.Height; ++y)
    for (int x = 0; x < plain.Width; ++x) {
      if (plain.At(x, y) == byHost.At(x, y)) continue;
      bool inside = false;
      for (size_t i = 0; i < std::size(translated); ++i)
        if (translated[i].Holds(x, y)) ++changedIn[i], inside = true;
      changedElsewhere += !inside;
    }
  for (size_t i = 0; i < std::size(translated); ++i) EXPECT_GT(changedIn[i], 20) << "box " << i;
  EXPECT_EQ(changedElsewhere, 0);
  EXPECT_TRUE(byFiles.Raw == byHost.Raw) << "the catalogue file translates as the host does";
}

// The knobs light up while the mouse is over them and fade back when it leaves: the editor
// image with the mouse on the resonance knob differs there only, and after the fade-out it is
// the image of the editor never hovered. Headless, where the clock is the test's, the glow is
// still on its way up 30 ms after the mouse arrived.
TEST_F(Commands, editor_script_hovered_knob_glows_and_fades_back) {
  int rc = 0;
  const std::string out = PlayScript(
      "move 300 100\nwait 200\nshot host_cmd_rest.png\nmove 195 28\nwait 30\nshot host_cmd_rising.png\n"
      "wait 800\nshot host_cmd_lit.png\nmove 300 100\nwait 2000\nshot host_cmd_faded.png\n",
      rc);
  ASSERT_EQ(rc, 0) << out;
  const HostImage rest = ReadHostPng("host_cmd_rest.png"), rising = ReadHostPng("host_cmd_rising.png"),
                  lit = ReadHostPng("host_cmd_lit.png"), faded = ReadHostPng("host_cmd_faded.png");
  ASSERT_EQ(rest.Width, 500);
  ASSERT_EQ(lit.Width, 500);
  int inKnob = 0, elsewhere = 0;
  for (int y = 0; y < rest.Height; ++y)
    for (int x = 0; x < rest.Width; ++x) {
      if (rest.At(x, y) == lit.At(x, y)) continue;
      const bool knob = x >= 172 - 4 && x < 218 + 4 && y >= 8 && y < 48;  // ResoWheel and its hot sides
      (knob ? inKnob : elsewhere)++;
    }
  EXPECT_GT(inKnob, 50);
  EXPECT_EQ(elsewhere, 0);
  EXPECT_EQ(faded.Raw, rest.Raw);
#if !defined(_WIN32)
  EXPECT_NE(rising.Raw, rest.Raw);
  EXPECT_NE(rising.Raw, lit.Raw);
#endif
}

// Golden editor images, kept as hashes of their pixels so both builds are held to the same
// bits. When the drawing changes on purpose, look at the images, then update the hashes.
uint64_t PixelHash(const std::string& pngPath, int& width, int& height) {
  const HostImage image = ReadHostPng(pngPath);
  width = image.Width;
  height = image.Height;
  // An unreadable image gives hash 0 and size 0 x 0, so the caller's size checks fail too.
  if (image.Raw.empty()) return 0;
  // Each byte is mixed in by xor and then a multiplication that wraps at 64 bits, so the order of
  // bytes counts. The rows' filter bytes are hashed as well. Both constants belong to the golden
  // values: changing either one invalidates every stored hash.
  uint64_t h = 1469598103934665603ull;
  for (uint8_t byte : image.Raw) h = (h ^ byte) * 1099511628211ull;
  return h;
}

TEST_F(Commands, editor_image_golden_at_each_density) {
  struct Golden {
    int PPI, Width, Height;
    uint64_t Hash;
  };
  // The sizes follow from 500 x 105 at 96 PPI, with fractions dropped: at 120 the height is
  // 131.25, stored as 131, and at 144 it is 157.5, stored as 157.
  const Golden goldens[] = {
      {96, 500, 105, 0x2751ce7f2cac38d7},
      {120, 625, 131, 0x29bbbced2850ef63},
      {144, 750, 157, 0xc484c9623246c868},
      {192, 1000, 210, 0x1d55399a29f179ba},
  };
  // The plug-in takes the density once, as its module starts: one density a process, named by
  // ZELKO_GOLDEN_PPI (96 without it).
  const char* env = std::getenv("ZELKO_GOLDEN_PPI");
  // The variable must name one of the densities in the table, because the loop skips every row
  // that does not match. Covering all four takes four runs of the program.
  const int ppi = env ? std::atoi(env) : 96;
  for (const Golden& g : goldens) {
    if (g.PPI != ppi) continue;
    const std::string out = "editor_" + std::to_string(g.PPI) + ".png";
    // A context of its own: the plug-in takes the density as its module starts.
    Context ctx;
    ctx.PluginPath = StagedPlugin();
    ctx.Host.Quiet = true;
    std::vector<std::string> args{out, "--ppi", std::to_string(g.PPI)};
    ASSERT_EQ(kEditorImageCommand.Run(ctx, args), 0);
    int w = 0, h = 0;
    const uint64_t hash = PixelHash(out, w, h);
    EXPECT_EQ(w, g.Width) << g.PPI;
    EXPECT_EQ(h, g.Height) << g.PPI;
    char text[24];
    // Printed in the form the table uses, so a new hash can be copied over after an intended
    // change. The text is 18 characters and a terminator, which fits in 24.
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(hash));
    EXPECT_EQ(hash, g.Hash) << g.PPI << " ppi: " << text;
  }
}

TEST(Numbers, are_decimal_and_whole) {
  struct Case {
    const char* Text;
    // INT64_MIN can serve as the mark because accepted numbers lie within 32 bits.
    int64_t Value;  // INT64_MIN: refused
  };
  // Leading zeros do not mean octal, so "0700" is 700. The limits are those of int32_t: 2147483647
  // passes and one more is refused. The last entry would overflow 64 bits too.
  const Case cases[] = {{"0700", 700},
                        {"-12", -12},
                        {"+5", 5},
                        {"2147483647", 2147483647},
                        {"-2147483648", INT32_MIN},
                        {"2147483648", INT64_MIN},
                        {"0x10", INT64_MIN},
                        {"", INT64_MIN},
                        {"-", INT64_MIN},
                        {" 1", INT64_MIN},
                        {"1e3", INT64_MIN},
                        {"99999999999999999999", INT64_MIN}};
  for (const auto& c : cases) {
    if (c.Value == INT64_MIN)
      EXPECT_THROW(ParseInt(c.Text, "number"), UsageError) << c.Text;
    else
      EXPECT_EQ(ParseInt(c.Text, "number"), c.Value) << c.Text;
  }
}

TEST(Parameters, display_names_lose_the_hint_codes) {
  // Codes count only at the start of a name, so "Plain ^b" stays whole, as does a lone caret. Most
  // are a caret and one character, but those with '^', '_' or '`' also take the text up to the
  // next caret: "^^12^Name" loses "^^12^". Without a closing caret, as in "^_no end", only the two
  // characters go.
  const std::pair<const char*, const char*> cases[] = {{"^b^aCutoff frequency", "Cutoff frequency"},
                                                       {"^^12^Name", "Name"},
                                                       {"^_x^^`y^Level", "Level"},
                                                       {"^_no end", "no end"},
                                                       {"Plain ^b", "Plain ^b"},
                                                       {"^", "^"},
                                                       {"^a", ""}};
  for (const auto& [in, out] : cases) EXPECT_EQ(DisplayName(in), out) << in;
}

}  // namespace
}  // namespace zelkohost

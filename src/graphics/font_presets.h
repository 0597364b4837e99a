#pragma once
// Process-wide font state: the font folders, the system's font table, resolving face and
// file names to font files, and the named presets (P_Small, P_Normal, ...) that controls
// refer to. Built once at library start, used on the user-interface thread only.
#include <string>
#include <utility>
#include <vector>

namespace zelko::graphics {

class TQuickFont;

// Where the system lists its fonts (under the local machine).
inline constexpr char16_t kSystemFontsKey[] = u"Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";

enum : int { FS_Bold = 1, FS_Italic = 2, FS_Underline = 4, FS_Strikeout = 8 };

struct TSystemFont {
  std::u16string Face;
  std::u16string File;
  int Style = 0;  // FS_* bits
  bool operator==(const TSystemFont&) const = default;
};

// Records from the values of the system's font key: (value name, file) pairs.
std::vector<TSystemFont> ParseSystemFontTable(const std::vector<std::pair<std::u16string, std::u16string>>& values);
// Read from the registry on first use.
const std::vector<TSystemFont>& SystemFontTable();
// Replaces the table (tests); ResetSystemFontTable makes the next use read the registry.
void SetSystemFontTable(std::vector<TSystemFont> table);
void ResetSystemFontTable();

// The system fonts folder, then <shared folder>Artwork<sep>Fonts<sep>; each ends in a separator.
std::vector<std::u16string> DefaultFontFolders(const std::u16string& sharedFolder);
const std::vector<std::u16string>& FontFolders();
void SetFontFolders(std::vector<std::u16string> folders);

// The font file for a face or file name: the system's font table first; then ".ttf" for a name
// without extension and the first font folder for one without a folder; when that file is
// missing, the bare file name in each font folder from the last to the first. When nothing
// exists the last path tried is returned.
std::u16string ResolveFontFile(const std::u16string& name);

// Presets, found by name in any letter case; null when there is none.
const TQuickFont* FindPreset(const std::u16string& name);
// Adds a copy under its Name, replacing a preset of the same name.
void RegisterPreset(const TQuickFont& font);
void FreePresets();
// The standard presets, for the current font folders.
void BuildPresets();
int PresetCount();

// Module start: loads the font-cache library from the candidate files, sets the font folders
// for the shared folder and builds the presets (once). FinalizeFonts frees the presets and
// releases the library.
void InitFonts(const std::vector<std::u16string>& libraryCandidates, const std::u16string& sharedFolder);
void FinalizeFonts();

}  // namespace zelko::graphics

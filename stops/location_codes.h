/*
 * Names the places where a run can stop as 32-bit constants and pairs each with a short text in a
 * table. A code travels as one number, in a failure's step or a stop's location, and
 * RunStoppedMessage splits it into its two words for printing. A new code needs both its constant
 * and its row.
 */
#pragma once

#include <cstdint>

namespace tipview {

// The location code of every place where a run can stop with an error: the high word the
// part of the program (0011 the run, 0021 the tip library, 0022 loading the settings, 0023
// saving them), the low word the step. Fixed once released: users and scripts quote them.
namespace location {
// The low word counts from 1 within each part, so a Failure's default step of 0 matches no code
// here.
inline constexpr std::uint32_t kScreenSave = 0x00110001;
inline constexpr std::uint32_t kPlainPage = 0x00110002;
// Printed as 0021:0001: shifting right by 16 bits gives the part, masking with 0xFFFF the step.
inline constexpr std::uint32_t kLibraryOpen = 0x00210001;
inline constexpr std::uint32_t kLibraryLength = 0x00210002;
inline constexpr std::uint32_t kLibraryPosition = 0x00210003;
inline constexpr std::uint32_t kLibraryRead = 0x00210004;
inline constexpr std::uint32_t kLibraryShortRead = 0x00210005;
inline constexpr std::uint32_t kLibraryClose = 0x00210006;
inline constexpr std::uint32_t kSettingsOpen = 0x00220001;
inline constexpr std::uint32_t kSettingsIndexLine = 0x00220002;
// Each colour has three codes: its text is no number (3 to 5), its read failed (8 to A), or 64 KiB
// came before it (B to D). Each group runs text, highlight, background.
inline constexpr std::uint32_t kSettingsTextColour = 0x00220003;
inline constexpr std::uint32_t kSettingsHighColour = 0x00220004;
inline constexpr std::uint32_t kSettingsBackColour = 0x00220005;
inline constexpr std::uint32_t kSettingsClose = 0x00220006;
inline constexpr std::uint32_t kSettingsLoadLock = 0x00220007;
// Low words do not follow the order of the work: these reads are numbered above the close, which
// is 6.
inline constexpr std::uint32_t kSettingsTextColourRead = 0x00220008;
inline constexpr std::uint32_t kSettingsHighColourRead = 0x00220009;
// The count is hexadecimal, so the step after 9 is A, the tenth, printed as 0022:000A.
inline constexpr std::uint32_t kSettingsBackColourRead = 0x0022000A;
inline constexpr std::uint32_t kSettingsTextColourCut = 0x0022000B;
inline constexpr std::uint32_t kSettingsHighColourCut = 0x0022000C;
inline constexpr std::uint32_t kSettingsBackColourCut = 0x0022000D;
inline constexpr std::uint32_t kSaveCheck = 0x00230001;
inline constexpr std::uint32_t kSaveCreate = 0x00230002;
inline constexpr std::uint32_t kSaveWrite = 0x00230003;
inline constexpr std::uint32_t kSaveFlush = 0x00230004;
inline constexpr std::uint32_t kSaveClose = 0x00230005;
inline constexpr std::uint32_t kSaveReplace = 0x00230006;
// Steps 2 and 6 concern the temporary file and its rename; this one and the next concern a file
// opened in place and cut to length.
inline constexpr std::uint32_t kSaveOpenInPlace = 0x00230007;
inline constexpr std::uint32_t kSaveCutToLength = 0x00230008;
inline constexpr std::uint32_t kSaveLink = 0x00230009;
inline constexpr std::uint32_t kSaveLock = 0x0023000A;
}  // namespace location

// Each location code with the step it names, as the documentation's tables give them.
struct LocationSite {
  // Of the same type as Failure::step and RunStopped::location, so a stop's code compares with it
  // directly.
  std::uint32_t code;
  const char* step;
};
// Rows name the constants instead of repeating their numbers, so the two cannot drift apart. The
// array takes its size from its rows, so the compiler does not notice a constant that has none.
inline constexpr LocationSite kLocationSites[] = {
    {location::kScreenSave, "start-up: memory for the screen's copy"},
    {location::kPlainPage, "writing the plain-text page"},
    {location::kLibraryOpen, "the tip library: open"},
    {location::kLibraryLength, "the tip library: its length"},
    {location::kLibraryPosition, "the tip library: a negative position"},
    {location::kLibraryRead, "the tip library: read"},
    {location::kLibraryShortRead, "the tip library: a short record"},
    {location::kLibraryClose, "the tip library: close"},
    {location::kSettingsOpen, "loading the settings: open"},
    {location::kSettingsIndexLine, "loading the settings: line 1"},
    {location::kSettingsTextColour, "loading the settings: the text colour is no number"},
    {location::kSettingsHighColour, "loading the settings: the highlight colour is no number"},
    {location::kSettingsBackColour, "loading the settings: the background colour is no number"},
    {location::kSettingsClose, "loading the settings: close"},
    {location::kSettingsLoadLock, "loading the settings: locked by another program"},
    {location::kSettingsTextColourRead, "loading the settings: read, the text colour"},
    {location::kSettingsHighColourRead, "loading the settings: read, the highlight colour"},
    {location::kSettingsBackColourRead, "loading the settings: read, the background colour"},
    {location::kSettingsTextColourCut, "loading the settings: 64 KiB before the text colour"},
    {location::kSettingsHighColourCut, "loading the settings: 64 KiB before the highlight colour"},
    {location::kSettingsBackColourCut, "loading the settings: 64 KiB before the background colour"},
    {location::kSaveCheck, "saving the settings: the read-only check"},
    {location::kSaveCreate, "saving the settings: the temporary file"},
    {location::kSaveWrite, "saving the settings: write"},
    {location::kSaveFlush, "saving the settings: flush"},
    {location::kSaveClose, "saving the settings: close"},
    {location::kSaveReplace, "saving the settings: rename"},
    {location::kSaveOpenInPlace, "saving the settings: open in place"},
    {location::kSaveCutToLength, "saving the settings: cut to length"},
    {location::kSaveLink, "saving the settings: the links on the way (another user's, a loop)"},
    {location::kSaveLock, "saving the settings: locked by another program"},
};

}  // namespace tipview

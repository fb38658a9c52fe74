// The attract cycle's five information pages: 1 about the game (credits
// with clickable links, person cards, the totals), 2 the mission, 3 the
// controls with the live values of the settings, 4 the bonuses and weapons
// with animated icons, 5 the hall of fame with the details of an entry on
// click. The title controller installs each page's routine as the screen
// routine; every page draws the shared page backdrop and heading first and
// the page tail (footer and menu buttons) last.
//
// The pages read the settings, profiles and the hiscore image, all of which
// come from files: the table index is held to the six tables, ranks go
// through the clamping accessor and a hiscore name is read as its 30-byte
// field, never as a C string.
#pragma once

#include "persist/hiscores.h"
#include "platform/texture.h"

#include <cstddef>
#include <cstdint>

// ---- Kept for the whole program
struct InfoPagesForProgram {
    // A press started on a link of the about page.
    uint8_t aboutRegionPressed = 0;
    // The bonuses page's icon animation: frame 0..9, moved on every period.
    int bonusIconFrame = 0;
    uint32_t bonusIconFrameAt = 0;
    int bonusIconFramePeriodMs = 90;
    bool operator==(const InfoPagesForProgram&) const = default;
};
extern InfoPagesForProgram g_infoPagesForProgram;
void ResetInfoPagesForProgram();
// The portrait of the open person card; released when the next card opens.
// It owns a picture, so it stays out of the record a reset overwrites.
extern SysTexture* g_cardPortrait;

void RunAboutPage();
void RunMissionPage();
void RunControlsPage();
void RunBonusesPage();
void RunHallOfFamePage();

// ---- The about page
// The total game time line: minutes and seconds, hours, then whole days.
void FormatTotalGameTime(int64_t ticks, char* out, size_t size);
// The link state machine of one frame over the links the page's text
// recorded: the id of the link that acts (released over a link after a press
// held over one), else 0.
int UpdateAboutLinks();
// What a link id does: a person card, a web address, or nothing.
void ActOnAboutLink(int id);

// ---- The controls page: its lines top to bottom.
inline constexpr int kControlsLineCount = 33;
// The line with the setting's live value; false when the value is none of
// the listed ones (the line is then not drawn).
bool FormatControlsLine(int row, char* out, size_t size);
// The dot line drawn over the line, null for none.
const char* ControlsDotLine(int row);

// ---- The bonuses page
// Moves the icon frame on once more than a period has passed.
void StepBonusIconFrame();

// ---- The hall of fame
// g_session.hallOfFameTable held to 0..5.
int HallOfFameTableShown();
// The entry under a pointer y, -1 for none.
int HallOfFameEntryAtPointer(int y);
// Hits per shot in whole percent, no shot counting as one, at most 100.
int HiscoreHitRate(int shots, int hits);
// The detail lines of an entry of a table into lines; their count (0 for
// the meteor storm and for an entry without a date).
inline constexpr int kDetailLineSize = 160;
int FormatHallOfFameDetails(const HiscoreEntry& entry, int table, char (*lines)[kDetailLineSize]);

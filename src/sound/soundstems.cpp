/*
 * Defines the name tables declared in soundstems.h and maps names back to ids. Each table lists
 * its stems in the order of its enum, so an id indexes its own stem directly. The three lookups
 * share one linear search that compares whole stems exactly and case-sensitively, and returns the
 * first matching index or -1.
 */
#include "sound/soundstems.h"

// An entry's place must match its SoundEffectId: moving or inserting one shifts every later id
// onto the wrong file. Only the hums, from scopehum to mshiphum, loop.
const std::array<EffectStem, SFX_COUNT> kEffectStems = {{
    {"alienshoot1", 15, false},
    {"alienshoot2", 15, false},
    {"alienshoot3", 15, false},
    {"alienshoot4", 15, false},
    {"alienshoot5", 15, false},
    {"alienshoot6", 15, false},
    {"alienshoot7", 15, false},
    {"alienshoot8", 15, false},
    {"alienshoot9", 15, false},
    {"alienshoot10", 15, false},
    {"alienshoot11", 15, false},
    {"alienshoot12", 15, false},
    {"alienshoot12_2", 15, false},
    {"alienshoot13", 15, false},
    {"alienshoot14", 15, false},
    {"alienshoot15", 15, false},
    {"alienshoot16", 15, false},
    {"alienshoot17", 15, false},
    {"alienshoot18", 15, false},
    {"tast", 6, false},
    {"bell1", 6, false},
    {"bell2", 6, false},
    {"bell3", 20, false},
    {"bigfire", 5, false},
    {"bigsmall", 6, false},
    {"hit1", 5, false},
    {"hit2", 5, false},
    {"hit3", 15, false},
    {"hit4", 15, false},
    {"click", 3, false},
    {"over", 15, false},
    {"foundit", 4, false},
    {"bing", 6, false},
    {"birth", 4, false},
    {"chaching", 6, false},
    {"cash", 6, false},
    {"explo1", 7, false},
    {"explo2", 7, false},
    {"explo3", 7, false},
    {"explo4", 7, false},
    {"explo5", 7, false},
    {"guit", 3, false},
    {"fanfare", 2, false},
    {"fanfare1", 2, false},
    {"laser1", 15, false},
    {"laser2", 15, false},
    {"orkhit", 4, false},
    {"shot1", 5, false},
    {"shot2", 5, false},
    {"waom", 3, false},
    {"wooing", 3, false},
    {"waauw", 3, false},
    {"zuzk", 3, false},
    {"jangle", 3, false},
    {"harpgliss1", 2, false},
    {"machine", 3, false},
    {"rocket", 6, false},
    {"mouww", 5, false},
    {"ping", 8, false},
    {"warp", 5, false},
    {"warp2", 5, false},
    {"warp3", 5, false},
    {"wheommm", 5, false},
    {"scopehum", 1, true},
    {"shieldhum", 1, true},
    {"mother", 3, true},
    {"guard", 1, true},
    {"boss", 1, true},
    {"mshiphum", 4, true},
    {"alienattack", 5, false},
    {"alienattack2", 10, false},
    {"alienattack3", 5, false},
    {"alienattack4", 5, false},
    {"alienattack5", 5, false},
    {"meteorpass", 4, false},
    {"death", 2, false},
    {"capture", 2, false},
    {"slide", 2, false},
    {"kanganang", 2, false},
    {"jingles", 5, false},
    {"hahaha", 3, false},
    {"mothership", 4, false},
    {"ping2", 5, false},
    {"coin", 5, false},
    {"current", 2, false},
    {"rollover", 2, false},
    {"buzzer", 2, false},
    {"buzzer2", 2, false},
    {"moneybomb", 2, false},
    {"gembomb", 2, false},
    {"maximize", 2, false},
    {"minimize", 2, false},
    {"buttonclick", 2, false},
    {"zoom", 2, false},
    {"metal", 2, false},
    {"sword", 2, false},
    {"thump", 2, false},
    {"thumpbig", 2, false},
    {"swoosh", 2, false},
    {"coming", 2, false},
    {"whip", 2, false},
    {"falling", 2, false},
    {"singleshot", 5, false},
}};

// An entry's place is its VoiceId. With fewer names than VOICE_COUNT the remaining entries would
// be null pointers, because std::array value-initializes what is left out.
const std::array<const char*, VOICE_COUNT> kVoiceStems = {
    "bonus", "extrabullet", "extralife", "extraspeed", "extratime", "getready", "getready2", "getready3",
    "hurryup1", "hurryup2", "money", "scoop", "shield", "singleshot", "doubleshot", "sucker", "sucker2",
    "sucker3", "supertripleshot", "tripleshot", "quadshot", "ensign", "lieutenant", "commander", "captain",
    "admiral", "alright", "congratulations", "armour", "bonus", "meteorstorm", "memorystation", "oops",
    "player1", "player2", "warning", "warpmalfunction", "welcome", "e", "x", "t", "r", "a", "secretfound",
    "gameover", "times2", "times5", "perfect", "goodbye", "freeze", "gemdrop", "player", "players",
    "autofire", "drunk", "mirror", "shop1", "shop2", "shop3", "shop4", "shop5", "one", "two", "three", "four",
    "five", "six", "seven", "eight", "nine", "ten", "knight", "lord", "overlord", "grandmaster", "champion",
    "god", "star", "stars", "valkoren", "Bronze", "Silver", "gold", "ohno", "bomb", "rankmarker", "gotcha",
    "speed", "pluto", "neptune", "uranus", "saturn", "jupiter", "mars", "tellus", "venus", "mercury", "sol",
    "ultimaterank", "rank", "available", "planet", "new", "youarethe",
};

// An entry's place is its MusicScene value. MUSIC_NONE (-1) has no entry, which is why
// SetMusicScene checks the range before it indexes this table.
const std::array<const char*, MUSIC_SCENE_COUNT> kMusicStems = {
    "title", "valkoren", "timetrial", "boss", "memory", "meteor", "promoted", "gems", "hiscore", "shop", "end",
};

namespace {

// The name callable turns one table entry into a string_view. That lets one loop serve the struct
// table of effects and the plain string tables of voices and scenes.
template <class Table, class Name>
int FindIn(const Table& table, std::string_view stem, Name name)
{
    for (size_t i = 0; i < table.size(); ++i) {
        // string_view equality compares length and bytes, so "bronze" does not find "Bronze", and
        // a stem with trailing spaces or an extension finds nothing.
        if (name(table[i]) == stem) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace

int FindEffectStem(std::string_view stem)
{
    // The returned index is the SoundEffectId itself: "click" gives 29 (SFX_CLICK).
    return FindIn(kEffectStems, stem, [](const EffectStem& e) { return std::string_view(e.stem); });
}

int FindVoiceStem(std::string_view stem)
{
    // The first match wins, so "bonus" gives VOICE_BONUS (0) and never VOICE_BONUS2 (29).
    return FindIn(kVoiceStems, stem, [](const char* s) { return std::string_view(s); });
}

int FindMusicStem(std::string_view stem)
{
    // For example, "valkoren" gives 1 (MUSIC_GAME) and "promoted" gives 6 (MUSIC_PROMOTED).
    return FindIn(kMusicStems, stem, [](const char* s) { return std::string_view(s); });
}

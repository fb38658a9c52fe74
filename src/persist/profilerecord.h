// One player profile as it is kept on disk: the plain content of a
// "profileNNN.acc" file before it is compressed. The record's layout is the
// file format, 16,592 little-endian bytes with every field at a fixed offset
// that the asserts below pin down, so that profiles written by earlier
// versions of the game keep reading. The store that loads, upgrades and writes
// these records is persist/profiles.h.
//
// WARNING: a field added to this record must also be added to the saved-game
// field list, and it must take its bytes out of a reserved area: the record's
// size and every existing offset are fixed by the files players already have.
#pragma once

#include "core/settings.h"
#include "platform/clock.h"

#include <bit>
#include <cstddef>
#include <cstdint>

inline constexpr size_t kProfileImageSize = 16592;
inline constexpr int kProfileVersion = 7;
// Bytes a version-5 record decompresses to: the layout before the saved-game
// tokens, and the older one before the settings gained their last fields.
inline constexpr size_t kProfileImageSizeV5 = 15368;
inline constexpr size_t kProfileImageSizeV5Short = 15360;

inline constexpr int kProfileNameSize = 30;
inline constexpr int kProfilePasswordSize = 15;
inline constexpr int kProfileSecretFlags = 48;
inline constexpr int kProfileShieldOrderSize = 6;
inline constexpr int kProfileSaveTokenHistory = 50;

struct ProfileRecord {
    uint8_t reserved0[7];
    char name[kProfileNameSize];          // NUL-terminated when shorter
    char password[kProfilePasswordSize];  // a 15-character password has no NUL
    uint8_t reserved34[2];
    DateRecord createdAt;  // UTC
    uint8_t reserved46[2];
    int64_t fastestLevel;  // ticks, kNoFastestTime while not set
    int64_t fastestStorm;  // ticks, kNoFastestTime while not set
    int64_t highScore;
    int64_t stormHighScore;
    int64_t timeTrialHighScore;
    int64_t mostMoney;
    int32_t highestRank;  // 0..32
    int32_t highestLevel;
    int32_t totalLevelsPlayed;
    int32_t totalGamesPlayed;
    int64_t totalPlayTime;                     // ticks, never negative
    uint8_t secretFound[kProfileSecretFlags];  // secret 1 at index 0
    int16_t reservedC0;
    uint8_t reservedC2[2];
    int32_t reservedC4;
    int32_t totalShotsFired;
    int32_t totalHits;
    int32_t mostSecretsInOneGame;
    int32_t bonusLevelsPlayed;
    int32_t perfectBonusLevels;
    int32_t reservedDC;
    int32_t shields;  // bits 1, 2, 4, 8, 16, 32
    int32_t bestHitPercent;
    int32_t voicePack;
    int32_t version;      // kProfileVersion
    int32_t shieldStage;  // 0..3
    int32_t reservedF4;
    int32_t ranksAvailable;    // 20..32
    int32_t shieldOrderState;  // -1, or the last shield bit won in order
    int32_t savesLeft;         // 0..5
    uint8_t reserved104[4];
    int64_t scoreAtLevel100;
    uint8_t reserved110[12];
    uint8_t easyProfile;  // 1 = plays EASY only
    uint8_t reserved11d[5107];
    Settings settingsCopy;
    int16_t shieldOrder[kProfileShieldOrderSize];
    int16_t shieldOrderCount;  // 0..6
    uint8_t reserved1b56[8192];
    uint8_t highCreditCap;  // 1 = games start with the larger credit cap
    uint8_t reserved3b57[13];
    int32_t reserved3b64;
    uint8_t reserved3b68[80];
    int64_t profileId;  // 1 .. kMaxRecordId
    uint8_t reserved3bc0[72];
    int64_t saveTokenHistory[kProfileSaveTokenHistory];  // oldest first
    uint8_t reserved3dd8[800];
    int64_t saveToken;
    uint8_t reserved40c0[16];
};

static_assert(std::endian::native == std::endian::little, "the profile image is little-endian");
static_assert(sizeof(DateRecord) == 16);
static_assert(sizeof(ProfileRecord) == kProfileImageSize);
static_assert(offsetof(ProfileRecord, reserved0) == 0);
static_assert(offsetof(ProfileRecord, name) == 7);
static_assert(offsetof(ProfileRecord, password) == 37);
static_assert(offsetof(ProfileRecord, reserved34) == 52);
static_assert(offsetof(ProfileRecord, createdAt) == 54);
static_assert(offsetof(ProfileRecord, reserved46) == 70);
static_assert(offsetof(ProfileRecord, fastestLevel) == 72);
static_assert(offsetof(ProfileRecord, fastestStorm) == 80);
static_assert(offsetof(ProfileRecord, highScore) == 88);
static_assert(offsetof(ProfileRecord, stormHighScore) == 96);
static_assert(offsetof(ProfileRecord, timeTrialHighScore) == 104);
static_assert(offsetof(ProfileRecord, mostMoney) == 112);
static_assert(offsetof(ProfileRecord, highestRank) == 120);
static_assert(offsetof(ProfileRecord, highestLevel) == 124);
static_assert(offsetof(ProfileRecord, totalLevelsPlayed) == 128);
static_assert(offsetof(ProfileRecord, totalGamesPlayed) == 132);
static_assert(offsetof(ProfileRecord, totalPlayTime) == 136);
static_assert(offsetof(ProfileRecord, secretFound) == 144);
static_assert(offsetof(ProfileRecord, reservedC0) == 192);
static_assert(offsetof(ProfileRecord, reservedC2) == 194);
static_assert(offsetof(ProfileRecord, reservedC4) == 196);
static_assert(offsetof(ProfileRecord, totalShotsFired) == 200);
static_assert(offsetof(ProfileRecord, totalHits) == 204);
static_assert(offsetof(ProfileRecord, mostSecretsInOneGame) == 208);
static_assert(offsetof(ProfileRecord, bonusLevelsPlayed) == 212);
static_assert(offsetof(ProfileRecord, perfectBonusLevels) == 216);
static_assert(offsetof(ProfileRecord, reservedDC) == 220);
static_assert(offsetof(ProfileRecord, shields) == 224);
static_assert(offsetof(ProfileRecord, bestHitPercent) == 228);
static_assert(offsetof(ProfileRecord, voicePack) == 232);
static_assert(offsetof(ProfileRecord, version) == 236);
static_assert(offsetof(ProfileRecord, shieldStage) == 240);
static_assert(offsetof(ProfileRecord, reservedF4) == 244);
static_assert(offsetof(ProfileRecord, ranksAvailable) == 248);
static_assert(offsetof(ProfileRecord, shieldOrderState) == 252);
static_assert(offsetof(ProfileRecord, savesLeft) == 256);
static_assert(offsetof(ProfileRecord, reserved104) == 260);
static_assert(offsetof(ProfileRecord, scoreAtLevel100) == 264);
static_assert(offsetof(ProfileRecord, reserved110) == 272);
static_assert(offsetof(ProfileRecord, easyProfile) == 284);
static_assert(offsetof(ProfileRecord, reserved11d) == 285);
static_assert(offsetof(ProfileRecord, settingsCopy) == 5392);
static_assert(offsetof(ProfileRecord, shieldOrder) == 6984);
static_assert(offsetof(ProfileRecord, shieldOrderCount) == 6996);
static_assert(offsetof(ProfileRecord, reserved1b56) == 6998);
static_assert(offsetof(ProfileRecord, highCreditCap) == 15190);
static_assert(offsetof(ProfileRecord, reserved3b57) == 15191);
static_assert(offsetof(ProfileRecord, reserved3b64) == 15204);
static_assert(offsetof(ProfileRecord, reserved3b68) == 15208);
static_assert(offsetof(ProfileRecord, profileId) == 15288);
static_assert(offsetof(ProfileRecord, reserved3bc0) == 15296);
static_assert(offsetof(ProfileRecord, saveTokenHistory) == 15368);
static_assert(offsetof(ProfileRecord, reserved3dd8) == 15768);
static_assert(offsetof(ProfileRecord, saveToken) == 16568);
static_assert(offsetof(ProfileRecord, reserved40c0) == 16576);
// The version-5 layouts end where the save tokens begin, or eight bytes
// before.
static_assert(offsetof(ProfileRecord, saveTokenHistory) == kProfileImageSizeV5);
static_assert(kProfileImageSizeV5 - kProfileImageSizeV5Short == 8);

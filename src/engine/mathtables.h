// Maths tables and float wrappers shared by the effects and the play field.
#pragma once

constexpr int kFineTrigEntries = 3600;

// Sine and cosine in tenths of a degree (index 0..3599), for the sparks.
extern float g_sinFine2[kFineTrigEntries];
extern float g_cosFine2[kFineTrigEntries];
// Sine and cosine of each whole degree, for every direction of the effects
// and pickups.
extern float g_sinDeg[360];
extern float g_cosDeg[360];

constexpr int kScoopWidthCount = 100;
// Half width of the scoop's cone by depth: 4 + 0.5 x i.
extern float g_scoopWidths[kScoopWidthCount];

// Degrees kept in 0..360: an angle outside comes round, one inside stays
// as it is (360 too).
float WrapAngle(float angle);

void BuildFineTrigTables2();
void BuildDegreeTrigTables();
void BuildScoopWidths();

// g_sinDeg of an angle cut to a whole degree and taken mod 360, so any angle
// reads inside the table: a random angle can come out as 360 itself, and a
// tiny negative one plus 360 rounds to 360.
float SinOfWholeDegree(float degrees);

// The double-precision library functions, rounded to float.
float SinF(float radians);
float CosF(float radians);
float SqrtF(float value);  // a negative value gives not-a-number

// The play screen is kScreenWidth x kScreenHeight (kept with the settings).
int ClampToScreenX(int x);  // 0 .. kScreenWidth - 1
int ClampToScreenY(int y);  // 0 .. kScreenHeight - 1

// (int) v, truncated toward zero as the game's positions are, but defined for
// any float a damaged record may hold: beyond +-2e9 (and not-a-number) it
// gives +-2e9.
inline int TruncToInt(float v)
{
    if (!(v > -2.0e9f && v < 2.0e9f)) {
        return v > 0.0f ? 2000000000 : -2000000000;
    }
    return static_cast<int>(v);
}

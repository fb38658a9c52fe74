/*
 * Loads the start-up pictures one by one, in list order, into their global handles. Each hit mask
 * is read right after the picture it follows, so the size it is checked against is already known.
 * The flare table and the flash colour fades are then built from the loaded handles. LoadGraphics
 * loads the big font alone first, shows black frames and presents one loading banner, then walks
 * the rest of kPictures; any failure except the optional picture ends it with 0. ReleaseGraphics
 * walks the same two lists, and it only nulls the flare table, whose entries are copies of handles
 * from the list.
 */
#include "game/graphics.h"

#include "engine/debuglog.h"
#include "engine/drawqueues.h"
#include "engine/images.h"
#include "engine/screenflash.h"
#include "engine/text.h"
#include "game/gamemain.h"

#include <cstdlib>
#include <cstring>

namespace {

// One start-up picture: where its handle is stored, which loader reads it and whether additive
// blending is set on it after a successful load.
struct PictureLoad {
    const char* name;
    SysTexture** slot;
    bool blended;   // loaded with LoadImageBlended
    bool additive;  // drawn with BLEND_ADDITIVE
};

// The order matters: index 0 must stay the big font, because LoadGraphics loads it on its own
// before the loop that starts at 1. Any handle a mask reads its size from must come no later than
// that mask's `after` entry.
const PictureLoad kPictures[] = {
    {"abcd_3.tga", &g_texBigFont, false, false},
    {"fighter1.tga", &g_texFighter1, false, false},
    {"fighter2.tga", &g_texFighter2, false, false},
    {"abcd_2.tga", &g_texSmallFont, false, false},
    {"abcd_4.tga", &g_texBigDigits, false, false},
    {"endfont.tga", &g_texEndingFont, false, false},
    {"sparks.tga", &g_texSparks, true, false},
    {"div.tga", &g_texInterfaceIcons, false, false},
    {"flare1.tga", &g_texFlares[0], false, true},
    {"flare2.tga", &g_texFlares[1], false, true},
    {"flare3.tga", &g_texFlares[2], false, true},
    {"flare4.tga", &g_texFlares[3], false, true},
    {"flare5.tga", &g_texFlares[4], false, true},
    {"flare6.tga", &g_texFlares[5], false, true},
    {"flare7.tga", &g_texFlares[6], false, true},
    {"flare8.tga", &g_texFlares[7], false, true},
    {"flare9.tga", &g_texFlares[8], false, true},
    {"flare10.tga", &g_texFlares[9], false, true},
    {"flare11.tga", &g_texFlares[10], false, true},
    {"flare12.tga", &g_texFlares[11], false, true},
    {"flare13.tga", &g_texFlares[12], false, true},
    {"flare14.tga", &g_texFlares[13], false, true},
    {"flare15.tga", &g_texFlares[14], false, true},
    {"flare16.tga", &g_texFlares[15], false, true},
    {"flare17.tga", &g_texFlares[16], false, true},
    {"flare18.tga", &g_texFlares[17], false, true},
    {"flare19.tga", &g_texFlares[18], false, true},
    {"flare20.tga", &g_texFlares[19], false, true},
    {"flare21.tga", &g_texFlares[20], false, true},
    {"flare23.tga", &g_texFlares[21], false, true},
    {"flare24.tga", &g_texFlares[22], false, true},
    {"flare25.tga", &g_texFlares[23], false, true},
    {"flare26.tga", &g_texFlares[24], false, true},
    {"flare27.tga", &g_texFlares[25], false, true},
    {"flare28.tga", &g_texFlares[26], false, true},
    {"flare29.tga", &g_texFlares[27], false, true},
    {"flare30.tga", &g_texFlares[28], false, true},
    {"flare31.tga", &g_texFlares[29], false, true},
    {"flare32.tga", &g_texFlares[30], false, true},
    {"flare33.tga", &g_texFlares[31], false, true},
    {"flare34.tga", &g_texFlares[32], false, true},
    {"flareplanet.tga", &g_texPlanetFlare, false, false},
    {"star_1.tga", &g_texStar1, true, true},
    {"star_2.tga", &g_texStar2, true, true},
    {"star_3.tga", &g_texStar3, true, true},
    {"border_easy.jpg", &g_texBorderEasy, true, false},
    {"border.jpg", &g_texBorder, true, false},
    {"border_hard.jpg", &g_texBorderHard, true, false},
    {"border_ace.jpg", &g_texBorderAce, true, false},
    {"weapons_big.tga", &g_texWeaponsBig, false, false},
    {"bonuses.tga", &g_texBonuses, false, false},
    {"diamant.tga", &g_texGems, false, false},
    {"diamantbig.tga", &g_texBigGems, false, false},
    {"marks.tga", &g_texRankMarkers, false, false},
    {"newlogo3.tga", &g_texTitleLogo, false, false},
    {"newlogo3_glow_big.tga", &g_texTitleLogoGlow, false, true},
    {"valkoren_logo_bird.tga", &g_texValkorenLogoBird, false, false},
    {"valkoren_logo_bird_flare.tga", &g_texValkorenLogoBirdFlare, false, true},
    {"stars1.jpg", &g_texStarBackgrounds[0], true, false},
    {"stars2.jpg", &g_texStarBackgrounds[1], true, false},
    {"stars3.jpg", &g_texStarBackgrounds[2], true, false},
    {"stars4.jpg", &g_texStarBackgrounds[3], true, false},
    {"stars5.jpg", &g_texStarBackgrounds[4], true, false},
    {"pause4.tga", &g_texPauseRay, false, true},
    {"gameover.tga", &g_texGameover, false, false},
    {"skalle.tga", &g_texSkull, false, true},
    {"ranks2.tga", &g_texRankInsignia, false, false},
    {"ranks3.tga", &g_texHudRankInsignia, false, false},
    {"mothership2.png", &g_texMothership, false, false},
    {"mothership2_mask.png", &g_texMothershipMask, false, false},
    {"beam.tga", &g_texBeam, false, false},
    {"bird.tga", &g_texPromotionBird, false, false},
    {"sverd.tga", &g_texPromotionSword, false, false},
    {"planeter.tga", &g_texPlanets, false, false},
    {"butikk3.png", &g_texShopPanel, false, false},
    {"explo.tga", &g_texExplosion, false, true},
    {"expl_small.tga", &g_texSmallExplosion, false, true},
    {"flare_2.tga", &g_texBarFlare, false, true},
    {"flare_atmos.tga", &g_texFlareAtmos, false, true},
    {"flare_line.tga", &g_texFlareLine, false, true},
    {"flare_scoop.tga", &g_texFlareScoop, false, true},
    {"flare_streak.tga", &g_texFlareStreak, false, true},
    {"flare_streak_big.tga", &g_texFlareStreakBig, false, true},
    {"flare_streak_guard.tga", &g_texFlareStreakGuard, false, true},
    {"flare_laser.tga", &g_texFlareLaser, false, true},
    {"flarebomb.tga", &g_texImpactFlare, false, true},
    {"flarebomb2.tga", &g_texRingFlare, false, true},
    {"flarebomb3.tga", &g_texCloudFlare, false, true},
    {"valkoren_logo_fighter.tga", &g_texValkorenLogoFighter, false, false},
    {"valkoren_logo_fightershadow.tga", &g_texValkorenLogoFightershadow, false, false},
    {"memoryblocks.tga", &g_texMemoryBlocks, false, false},
    {"guard.tga", &g_texGuard, false, false},
    {"guardmask.tga", &g_texGuardMask, false, false},
    {"medaljer.tga", &g_texMedals, false, false},
    {"meteors.png", &g_texMeteors, false, false},
    {"meteorbonuses.tga", &g_texMeteorbonuses, false, false},
    {"meteormeter2.tga", &g_texMeteorMeter, false, false},
    {"moneyship.tga", &g_texMoneyShip, false, false},
    {"moneyship_mask.tga", &g_texMoneyShipMask, false, false},
    {"moneysucker2.tga", &g_texMoneySucker, false, false},
    {"moneysucker2_mask.tga", &g_texMoneySuckerMask, false, false},
    {"numbers.tga", &g_texNumbers, false, false},
    {"rocket.tga", &g_texRocket, false, false},
    {"shield_new.tga", &g_texShield, false, true},
    {"valkoren_logo_sword.tga", &g_texValkorenLogoSword, false, false},
    {"valkoren_logo_sword_glow.tga", &g_texValkorenLogoSwordGlow, false, false},
    {"figterfire2.tga", &g_texExhaustFlame, false, false},
    {"newscreen.png", &g_texWindowSkin, false, false},
};
// Keeps the list in step with kStartupPictureCount, which bounds both the load loop and
// StartupPictureName.
static_assert(sizeof kPictures / sizeof kPictures[0] == kStartupPictureCount);

// A mask is read right after the picture named in `after`, with the size of
// `picture` (or the fixed size the collision code reads it with).
struct MaskLoad {
    // Compared with strcmp against the name just loaded, so it must match a kPictures name
    // exactly; a name not in the list leaves its mask unloaded.
    const char* after;
    const char* stem;
    HitMask** slot;
    // May differ from the picture named in `after`. The guard mask follows "guardmask.tga" but
    // takes the size of g_texGuard, which "guard.tga" has already filled earlier in the list.
    SysTexture** picture;
    int width, height;  // 0: the picture's own size
};

// Several rows may share one `after`; LoadMasksAfter checks every row for each picture.
const MaskLoad kMasks[] = {
    {"fighter1.tga", "fighter1", &g_hitMaskFighter1, &g_texFighter1, kFighterMaskWidth, kFighterMaskHeight},
    {"fighter2.tga", "fighter2", &g_hitMaskFighter2, &g_texFighter2, kFighterMaskWidth, kFighterMaskHeight},
    {"weapons_big.tga", "weapons_big", &g_hitMaskWeaponsBig, &g_texWeaponsBig, kWeaponsBigMaskWidth,
     kWeaponsBigMaskHeight},
    {"bonuses.tga", "bonuses", &g_hitMaskBonuses, &g_texBonuses, kBonusesMaskWidth, kBonusesMaskHeight},
    {"diamant.tga", "diamant", &g_hitMaskGems, &g_texGems, kGemsMaskWidth, kGemsMaskHeight},
    {"diamantbig.tga", "diamantbig", &g_hitMaskBigGems, &g_texBigGems, kBigGemsMaskWidth, kBigGemsMaskHeight},
    {"marks.tga", "marks", &g_hitMaskRankMarkers, &g_texRankMarkers, kRankMarkersMaskWidth, kRankMarkersMaskHeight},
    {"guardmask.tga", "guard", &g_hitMaskGuard, &g_texGuard, 0, 0},
    {"meteors.png", "meteors", &g_hitMaskMeteors, &g_texMeteors, kMeteorsMaskWidth, kMeteorsMaskHeight},
    {"moneyship.tga", "moneyship", &g_hitMaskMoneyShip, &g_texMoneyShip, 0, 0},
    {"moneysucker2_mask.tga", "moneysucker2", &g_hitMaskMoneySucker, &g_texMoneySucker, 0, 0},
    {"rocket.tga", "rocket", &g_hitMaskRocket, &g_texRocket, 0, 0},
};

// The only picture whose failed load does not abort start-up; it is matched by name, not by
// position.
constexpr const char* kOptionalPicture = "newscreen.png";

// Runs once per loaded picture, so each mask is read at most once per LoadGraphics.
void LoadMasksAfter(const char* pictureName)
{
    for (const MaskLoad& m : kMasks) {
        if (std::strcmp(m.after, pictureName) != 0) {
            continue;
        }
        // Both sizes come from the handle in `picture`, which the list order guarantees is loaded
        // by now.
        const int width = static_cast<int>(SysTextureWidth(*m.picture));
        const int height = static_cast<int>(SysTextureHeight(*m.picture));
        // A width of 0 skips the check. On a mismatch the slot keeps whatever it held, null on a
        // first load, and the game goes on without that mask.
        if (m.width != 0 && (width != m.width || height != m.height)) {
            // The collision code reads this mask as a sheet of the fixed size;
            // a mask laid out for another size would be read out of step.
            WriteDebugLogF("ERROR: %s.hma not used: the picture is %d x %d, not %d x %d\n", m.stem, width, height,
                           m.width, m.height);
            continue;
        }
        *m.slot = LoadHitMask(m.stem, width, height);
    }
}

// Entry 21 holds the planet flare, so every flare from index 21 on sits one place later. For
// example, g_texFlares[21] (loaded from "flare23.tga") goes to entry 22. Entry 34 is the bar
// flare. It must run after every picture is loaded, since it copies the handles, not the pictures.
void BuildFlareTable()
{
    for (int i = 0; i < 21; ++i) {
        g_flareTable[i] = g_texFlares[i];
    }
    g_flareTable[21] = g_texPlanetFlare;
    for (int i = 21; i < kFlareCount; ++i) {
        g_flareTable[i + 1] = g_texFlares[i];
    }
    g_flareTable[34] = g_texBarFlare;
}

// start - s x step for s = 0..29, by repeated subtraction, never below 0.
void FillFade(float (&table)[kFlashSteps], float start, float step)
{
    // Repeated subtraction lets float rounding build up. With start 1 and step 1/30, entry 0 is 1
    // and entry 29 comes out near 1/30; a start of 0 with step 0 gives all zeros.
    float value = start;
    for (float& entry : table) {
        // The clamp keeps a step that overshoots from giving a negative colour.
        entry = value > 0.0f ? value : 0.0f;
        value -= step;
    }
}

}  // namespace

// Gives null for any index outside 0..kStartupPictureCount-1 instead of reading past the list.
const char* StartupPictureName(int index)
{
    return index >= 0 && index < kStartupPictureCount ? kPictures[index].name : nullptr;
}

// In set 2, red falls from 1 by 1/30 and green from 0.5 by 1/60, so red stays twice green at every
// step (at step 15, 0.5 against 0.25). The orange keeps its hue while it darkens.
void BuildFlashTables()
{
    const float thirtieth = 1.0f / 30.0f;
    const float sixtieth = 1.0f / 60.0f;
    FillFade(g_flashRed[0], 1.0f, thirtieth);
    FillFade(g_flashGreen[0], 1.0f, thirtieth);
    FillFade(g_flashBlue[0], 1.0f, thirtieth);
    FillFade(g_flashRed[1], 0.0f, 0.0f);
    FillFade(g_flashGreen[1], 1.0f, thirtieth);
    FillFade(g_flashBlue[1], 1.0f, thirtieth);
    FillFade(g_flashRed[2], 1.0f, thirtieth);
    FillFade(g_flashGreen[2], 0.5f, sixtieth);
    FillFade(g_flashBlue[2], 0.0f, 0.0f);
}

// Returns 1 only after every picture but the optional one has loaded; on 0, the pictures read so
// far stay in their slots.
int LoadGraphics()
{
    // The big font comes first: the loading text needs it.
    const PictureLoad& font = kPictures[0];
    *font.slot = LoadImage(font.name);
    // Nothing has been drawn yet when the font fails, so this exit leaves the screen untouched.
    if (!*font.slot) {
        return 0;
    }
    // The banner is drawn and presented only once; no further frame is presented until the loop
    // ends.
    ShowBlackFrames();
    // This picture stays up while the rest loads.
    DrawLoadingBanner();
    FlushAllDrawQueues();
    PresentFrame();

    for (int i = 1; i < kStartupPictureCount; ++i) {
        const PictureLoad& p = kPictures[i];
        *p.slot = p.blended ? LoadImageBlended(p.name) : LoadImage(p.name);
        if (!*p.slot) {
            // The skipped picture keeps a null handle and gets neither blending nor masks, since
            // `continue` passes both steps.
            if (std::strcmp(p.name, kOptionalPicture) == 0) {
                continue;  // its screen simply draws nothing for it
            }
            return 0;
        }
        // Set only on a handle that loaded, so no blend call is ever made on null.
        if (p.additive) {
            SysSetTextureBlend(*p.slot, BLEND_ADDITIVE);
        }
        // Called only after the picture has loaded, so any mask tied to it can read sizes from
        // loaded handles.
        LoadMasksAfter(p.name);
    }
    // Both tables are built only when every required picture has loaded; an early return leaves
    // them as they were.
    BuildFlareTable();
    BuildFlashTables();
    return 1;
}

// Walks the same lists as the loaders, so every slot they can fill ends up null, whether or not
// its load succeeded.
void ReleaseGraphics()
{
    for (const PictureLoad& p : kPictures) {
        SysReleaseTexture(*p.slot);
        *p.slot = nullptr;
    }
    // These entries alias handles just released through kPictures, so they are nulled, not
    // released again.
    for (SysTexture*& entry : g_flareTable) {
        entry = nullptr;
    }
    for (const MaskLoad& m : kMasks) {
        // Each mask is freed with std::free and its slot nulled, so a second call finds nothing
        // left to free.
        std::free(*m.slot);
        *m.slot = nullptr;
    }
}

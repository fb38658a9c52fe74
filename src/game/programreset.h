// The program's state back to its start values as far as the units keep it
// in their records: a test after another in the same process starts from the
// same records as a fresh one. The test main calls it between two tests; the
// game itself never does.
//
// Put back: every unit's records of one game, one level and the whole
// program (the ...ForGame, ...ForLevel and ...ForProgram records, each
// through its unit's own reset; the lifetime tests find every such record a
// header declares), the shot tables of a level, the live settings, the demo
// and mouse-mode flags, the player records (blank, as before start-up), the
// user folder and data folder found, the draw queues, every field's aliens,
// the effects and the debris, then the media (music, sound, the audio device,
// the level cache, the textures, the draw lists, the window), the keys,
// pointer and buttons the input last read and the joysticks it opened
// (closed, so that the next start-up opens the sticks attached then), and
// last the random generator, unseeded.
//
// Not put back: the plain globals a unit keeps outside those records hold
// what was last left in them, among them the game state (g_gameState), the
// profile store (its slots, count and current profile), the hiscore tables
// (g_hiscoreTables) and the front end's window flags. A test that needs one
// of them at its start value sets it.
#pragma once

// The state of one game and of one level, then what each unit keeps for the
// whole program; the random generator last, unseeded as at start-up.
void ResetProgramState();

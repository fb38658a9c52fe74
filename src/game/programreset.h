// Every unit's state back to its start values, as when the program has just
// started: a program that plays on after a test, or a test after another in
// the same process, starts from the same state as a fresh program.
#pragma once

// The state of one game and of one level, then what each unit keeps for the
// whole program; the random generator last, unseeded as at start-up.
void ResetProgramState();

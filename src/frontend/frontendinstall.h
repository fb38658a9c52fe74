// The one place the front end hands itself to the layers below: it fills the
// table of core/frontendroutines.h and registers the dialogs' answers with
// the window toolkit. main runs it once before the game starts; the test
// main runs it too, so every test starts with the front end the program has.
#pragma once

void InstallFrontEndRoutines();

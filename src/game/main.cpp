/*
 * Installs the GUI window routines, then runs the game with the program arguments.
 */
#include "frontend/guiwindows.h"
#include "game/gamemain.h"

int main(int argc, char** argv)
{
    InstallGuiWindowRoutines();
    return GameMain(argc, argv);
}

// The program: the front end hands itself to the game, then the game runs.
#include "frontend/frontendinstall.h"
#include "game/gamemain.h"

int main(int argc, char** argv)
{
    InstallFrontEndRoutines();
    return GameMain(argc, argv);
}

// Compiles, or the build stops: the game's headers after the Windows headers themselves,
// with every macro they define.
#include <windows.h>

#include "common/uKonstansok.h"
#include "common/uParameterek.h"
#include "game/rules/uSzabalyok.h"
#include "game/rules/uTabla.h"
#include "game/uVezerlo.h"
#include "forms/FrmFo.h"

static_assert(VK_LEFT == 0x25, "the Windows headers' key codes are in force here");

// Compiles, or the build stops: the game's headers next to the key-code macros that the
// Windows headers define (the values are <windows.h>'s). A name of the game's own that
// such a macro replaced would no longer compile here.
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_NONAME 0xFC
#define VK_NONE 0

#include "common/uKonstansok.h"
#include "common/uParameterek.h"
#include "game/rules/uSzabalyok.h"
#include "game/rules/uTabla.h"
#include "game/uVezerlo.h"
#include "forms/FrmFo.h"

static_assert(static_cast<int>(TArrowKey::None) == 0, "the game's own key names");

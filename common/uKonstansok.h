// The program's constants: limits, texts of its messages, the 4/3 factor of the dialogs.
#pragma once

#include <QString>
#include <limits>

// The game's figures are worked out in extended precision, a 64-bit significand: the
// dialogs' width from their height (DialogAspect's last digit exists only there) and a
// picture's column and row limits, which for some sizes come out one lower than double
// arithmetic gives ("3000 x 2000: 19, not 20" in tst_files). long double is that type
// only where it is x87's 80-bit format (x86 and x86-64 with GCC or Clang); elsewhere the
// build stops here rather than give other numbers.
static_assert(std::numeric_limits<long double>::digits == 64, "long double must have a 64-bit significand");

// The smallest tile side on screen, in pixels, and the smallest division.
constexpr int MinTileSize = 50;
constexpr int MinDivision = 2;
// Pictures are fitted into the main window's client area less this much each way.
constexpr int FitMargin = 30;
// Game dialogs are this much lower than the main window's client area.
constexpr int DialogMargin = 60;
// Game dialogs are never lower than this, the New-game dialog's designed height, which
// every game dialog's controls fit into.
constexpr int MinDialogHeight = 450;
// Dialog width from height: 4/3 in extended precision.
constexpr long double DialogAspect = 1.3333333333333333334L;

inline const QString UnknownErrorText = QStringLiteral("Ismeretlen hiba történt.");

inline const QString SolvedText = QStringLiteral("Sikerült!");
inline const QString SolvedCaption = QStringLiteral("Vége");
inline const QString ErrorCaption = QStringLiteral("Hiba");
inline const QString MissingPictureText = QStringLiteral("A kép nem létezik.");
inline const char *const TooSmallFormat = "A kép túl kicsi. Az egyes oldalaknak minimum %d pixelnek kell lennie.";

inline const QString OpenFilter = QStringLiteral(
    "Minden képfájl (*.jpg;*.jpeg;*.bmp)|*.jpg;*.jpeg;*.bmp|JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg|BMP (*.bmp)|*.bmp");
inline const QString SaveFilter = QStringLiteral("Bitkép (*.BMP)|*.BMP|JPEG(*.JPG)|*.JPG");
inline const QString SaveDefaultExt = QStringLiteral("bmp");

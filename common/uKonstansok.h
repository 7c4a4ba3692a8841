// The program's constants: limits, texts of its messages, the 4/3 factor of the dialogs.
#pragma once

#include "common/uExtended.h"

#include <QString>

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
// Dialog width from height: 4/3 in extended precision (1.3333333333333333334, a last digit
// that only a 64-bit significand holds).
inline const TExtended DialogAspect = TExtended(4) / 3;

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

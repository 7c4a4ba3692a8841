// The program's constants: limits, texts of its messages, the 4/3 factor of the dialogs.
#pragma once

#include <QString>
#include <limits>

// Extended precision is the 64-bit significand of x87 long double.
static_assert(std::numeric_limits<long double>::digits == 64, "long double must have a 64-bit significand");

// The smallest tile side on screen, in pixels, and the smallest division.
constexpr int MinTileSize = 50;
constexpr int MinDivision = 2;
// Pictures are fitted into the main window's client area less this much each way.
constexpr int FitMargin = 30;
// Game dialogs are this much lower than the main window's client area.
constexpr int DialogMargin = 60;
// Dialog width from height: 4/3 in extended precision.
constexpr long double DialogAspect = 1.3333333333333333334L;

inline const QString SolvedText = QStringLiteral("Sikerült!");
inline const QString SolvedCaption = QStringLiteral("Vége");
inline const QString ErrorCaption = QStringLiteral("Hiba");
inline const QString MissingPictureText = QStringLiteral("A kép nem létezik.");
inline const char *const TooSmallFormat = "A kép túl kicsi. Az egyes oldalaknak minimum %d pixelnek kell lennie.";

inline const QString OpenFilter = QStringLiteral(
    "Minden képfájl (*.jpg;*.jpeg;*.bmp)|*.jpg;*.jpeg;*.bmp|JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg|BMP (*.bmp)|*.bmp");
inline const QString SaveFilter = QStringLiteral("Bitkép (*.BMP)|*.BMP|JPEG(*.JPG)|*.JPG");
inline const QString SaveDefaultExt = QStringLiteral("bmp");

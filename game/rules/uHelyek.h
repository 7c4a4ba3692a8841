// Where the game's controls and the board go, as plain functions: the buttons' places in the
// dialogs and the About box, the About box's size, the board's place on the main window
// (the game dialogs' common bounds, DialogBounds, are the rules', uSzabalyok.h). The forms
// and the controller place their controls with these, and the tests' places tool prints
// them for the scripts that look at the windows from outside, so that no script reckons a
// place itself.
#pragma once

#include "common/uParameterek.h"

#include <QPoint>
#include <QRect>
#include <QSize>

// The size every button of the dialogs is designed at.
constexpr QSize ButtonSize(75, 25);

// The top of a game dialog's Ok: 10 pixels above the bottom of its client area.
int OkButtonTop(int AClientHeight, int AButtonHeight);
// The left edge of a button centred on third AThird (1 or 2) of a client area this wide:
// the width divided by 3, times AThird, less half the button's width, in extended
// precision, rounded (the New-game dialog's and the "Jelenlegi" viewer's two buttons).
int LeftAtThird(int AClientWidth, int AThird, int AButtonWidth);
// The left edge of a button centred across a client area this wide: the difference of the
// widths halved, the fraction dropped (the "Eredeti" viewer's Ok).
int CentredLeft(int AClientWidth, int AButtonWidth);

// The About box's outer size, which it keeps, centred over the main window.
constexpr QSize AboutBoxSize(192, 156);
// The top-left corner of the About box's Ok in a client area this high: its designed place,
// or, where a taller title bar than designed leaves a lower client area, as far up as the
// button must go to stay whole, 3 pixels above the bottom.
QPoint AboutOkPlace(int AClientHeight, int AButtonHeight);

// The New-game dialog's "Kép" group box in its client area, and "Megnyitás..." in the group
// box.
constexpr QRect PictureGroupBounds(0, 0, 95, 70);
constexpr QPoint OpenButtonPlace(10, 24);

// Where the board goes on the main window: the top-left corner of its first tile in the
// client area and the size of every tile.
struct TBoardPlace {
  QPoint Origin;
  QSize Tile;
};
// The board for a picture of this size shrunk by AScale (the fit of FitScaleInto) and cut by
// the division, on a client area of this size: the corner centres the scaled picture, each
// half rounded; a tile is the scaled picture's side, rounded, divided by the count, the
// fraction dropped, so the board may come out a few pixels smaller than the picture at its
// right and bottom.
TBoardPlace BoardPlace(QSize AClient, QSize APicture, double AScale, TDivision ADivision);

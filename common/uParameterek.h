// Shared types: the division of a picture, number grids, tile grids and rectangles.
#pragma once

#include <QPointer>
#include <vector>

class TImage;

// Columns then rows: how many tiles across and down.
struct TDivision {
  int Columns = 0;
  int Rows = 0;
  bool operator==(const TDivision &AOther) const { return Columns == AOther.Columns && Rows == AOther.Rows; }
  bool operator!=(const TDivision &AOther) const { return !(*this == AOther); }
};

// A count of a division that is not set.
constexpr int NotSet = -1;
// The game controller's division while no game runs: before the first game, and after a
// board that could not be made.
constexpr TDivision NoGame{NotSet, 0};
// The limits of a division while no picture has been accepted.
constexpr TDivision NoLimits{NotSet, NotSet};

// Tile numbers by cell, [row][column].
using TSzamtomb = std::vector<std::vector<int>>;

// Tile controls by cell, [row][column]. A control that has been released reads as null.
using TKeptomb = std::vector<std::vector<QPointer<TImage>>>;

// A rectangle in a parent's client coordinates; its width is Right - Left.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
};

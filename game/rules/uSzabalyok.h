// The board's rules as plain functions: which cells touch, which cell an arrow key moves,
// where a division cuts a picture, where a number stands, the shuffle walk. No windows
// and no controller here; the board (uTabla) and the controller call these.
#pragma once

#include "common/uParameterek.h"

#include <QRect>
#include <QSize>
#include <optional>
#include <utility>
#include <vector>

// A cell of the board: row, then column, counted from 0 at the top left.
struct TCell {
  int Row = 0;
  int Column = 0;
  bool operator==(const TCell &AOther) const { return Row == AOther.Row && Column == AOther.Column; }
  bool operator!=(const TCell &AOther) const { return !(*this == AOther); }
};

// The cell lies on a board of this division.
bool OnBoard(TDivision ADivision, TCell ACell);
// The two cells share a side.
bool SideBySide(TCell A, TCell B);

// The keys the game knows: the four arrows, and None for every other key. The game's own
// names, not the window system's key codes, so that no system header's macros (VK_LEFT
// and the like) can collide with them.
enum class TArrowKey { None, Left, Up, Right, Down };
// The cell whose tile an arrow key slides into the gap. The arrow names the direction the
// tile travels, not the gap: Left takes the tile right of the gap. Any other key names the
// gap itself. The cell may lie off the board.
TCell ArrowSource(TCell AGap, TArrowKey AKey);

// The numbers in solved order: the cell (i, j) holds columns * i + j + 1, so the last cell
// holds the gap's number.
TSzamtomb SolvedNumbers(TDivision ADivision);
// Every number stands in its solved cell.
bool InSolvedOrder(const TSzamtomb &ANumbers);
// The cell that holds the number, if any does.
std::optional<TCell> FindNumber(const TSzamtomb &ANumbers, int ANumber);
// The cell of every number 1 .. cells, at index number - 1: one pass over the grid where a
// search per number would take one each.
std::vector<TCell> CellsByNumber(const TSzamtomb &ANumbers);

// The random walk of the gap that shuffles a board: (columns x rows)^2 steps, each a draw
// of ARandom(4) (0 up, 1 down, 2 left, 3 right). A step to a cell that AInBounds(row,
// column) refuses changes nothing but still counts. Every arrangement a walk reaches can
// be solved. The walk starts from the gap given and leaves it where it ends.
template <class TRandom, class TInBounds>
void WalkTheGap(TSzamtomb &ANumbers, TCell &AGap, TDivision ADivision, TRandom &&ARandom, TInBounds &&AInBounds) {
  const long long cells = static_cast<long long>(ADivision.Columns) * ADivision.Rows;
  const long long steps = cells * cells;
  for (long long step = 0; step < steps; ++step) {
    TCell next = AGap;
    switch (ARandom(4)) {
    case 0: --next.Row; break;
    case 1: ++next.Row; break;
    case 2: --next.Column; break;
    case 3: ++next.Column; break;
    }
    if (AInBounds(next.Row, next.Column)) {
      std::swap(ANumbers[next.Row][next.Column], ANumbers[AGap.Row][AGap.Column]);
      AGap = next;
    }
  }
}

// Where a division cuts a picture. Each slice is the picture's side divided by the count,
// truncated; of the spare pixels, their parity decides whether one is dropped at the left
// (top) before the first slice.
struct TCrop {
  TDivision Division;
  int Left = 0;
  int Top = 0;
  int SliceWidth = 0;
  int SliceHeight = 0;
  // All the slices together: the picture as the game cuts it.
  QRect Whole() const;
  // The slice of the tile with this number (1 .. cells) in the picture.
  QRect Slice(int ANumber) const;
};
TCrop CropOf(QSize APicture, TDivision ADivision);

// The area a picture is fitted into on a main window with a client area of this size: the
// client area less FitMargin each way.
QSize FitArea(QSize AClient);
// How much a picture is shrunk to fit into an area (FitArea of the main window's client
// area): 1 where it fits, as it is never enlarged; else the width's factor where a picture
// no higher than wide fits so, else the height's.
double FitScaleInto(QSize AArea, int AWidth, int AHeight);
// The most columns and rows a picture can be cut into at that scale: every tile at least
// MinTileSize pixels wide and high on screen. Worked out in extended precision, which for
// some sizes gives one less than double arithmetic.
TDivision DivisionLimits(int AWidth, int AHeight, double AScale);

// The common bounds of the game dialogs (outer, frame included), from the main window
// maximised: its client area below the menu bar (on the screen), its outer width, and the
// area it is maximised over. The dialogs are DialogMargin lower than that client area, never
// lower than MinDialogHeight, centred on it from top to bottom, 4/3 as wide as high
// (extended precision, rounded), and centred on the span from the area's left edge as wide as
// the main window's outer width; but never wider or higher than the area (a phone, a screen
// turned upright), whose width or height they then take.
QRect DialogBounds(const QRect &AClient, int AOuterWidth, const QRect &AArea);

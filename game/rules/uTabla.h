// The board as plain state: the tile numbers by cell, the gap, whether the picture is whole,
// and the moves that change them. No controls here: the controller lays its tile controls
// out from this value and moves exactly the two that a move names.
#pragma once

#include "common/uParameterek.h"
#include "game/rules/uSzabalyok.h"

// What a move changed. A move that was made exchanged the tile at Tile with the gap at Gap
// (the same cell for a key that names no tile, which exchanges nothing) and ran the
// completion check; Solved tells that this check found the picture whole. Once the board
// is whole no move is made, so a move with Solved is the one that completed it.
struct TMove {
  bool Made = false;
  TCell Tile; // where the tile stood: the gap's cell now
  TCell Gap;  // where the gap stood: the tile's cell now
  bool Solved = false;
};

class TTabla {
public:
  // No board: no cell lies on it, so no click or key moves anything.
  TTabla() = default;
  // The numbers in solved order with the gap at the bottom right, not yet found whole.
  explicit TTabla(TDivision ADivision);
  // An arrangement given by its numbers [row][column], each of 1 .. cells once, every row
  // as long; the gap is the cell that holds the gap's number. Not yet found whole, even in
  // solved order: only a completion check says so.
  explicit TTabla(const TSzamtomb &ANumbers);

  TDivision Division() const { return FDivision; }
  const TSzamtomb &Numbers() const { return FNumbers; }
  int Number(int ARow, int AColumn) const { return FNumbers[std::size_t(ARow)][std::size_t(AColumn)]; }
  // The gap tile's number: columns x rows, the bottom-right piece.
  int GapNumber() const { return FDivision.Columns * FDivision.Rows; }
  int GapRow() const { return FGapRow; }
  int GapCol() const { return FGapCol; }
  // The last completion check found every tile at home; clicks and keys then do nothing.
  bool Solved() const { return FSolved; }

  // Numbers the cells in solved order and shuffles them by a random walk of the gap from
  // the bottom-right cell: (columns x rows)^2 draws of ARandom(4), steps off the board
  // included. The walk's end is the arrangement, in play: not whole until a check says so,
  // also where the walk came back to the solved order.
  template <class TRandom> void FillAndShuffle(TRandom &&ARandom);
  // The cell lies on the board.
  bool InBounds(int ARow, int AColumn) const { return OnBoard(FDivision, {ARow, AColumn}); }
  // A click on the tile with this number: the first cell holding it, in board order, moves
  // into the gap if it shares a side with it. Nothing while the board is whole.
  TMove TileClicked(int ANumber);
  // An arrow key moves the tile on that side of the gap the way the arrow points; any other
  // key names the gap itself, which exchanges nothing but runs the completion check. A cell
  // off the board: nothing, and no check. Nothing while the board is whole.
  TMove KeyPressed(TArrowKey AKey);
  // Exchanges the cell's tile with the gap and runs the completion check. The caller sees to
  // it that the cell is next to the gap or is the gap.
  TMove MoveTile(int ARow, int AColumn);
  // Every cell holds its home number: sets Solved and returns it.
  bool CheckSolved();

private:
  TDivision FDivision = NoGame;
  TSzamtomb FNumbers;
  int FGapRow = 0;
  int FGapCol = 0;
  bool FSolved = false;
};

template <class TRandom> void TTabla::FillAndShuffle(TRandom &&ARandom) {
  FNumbers = SolvedNumbers(FDivision);
  TCell gap{FDivision.Rows - 1, FDivision.Columns - 1};
  WalkTheGap(FNumbers, gap, FDivision, ARandom, [this](int ARow, int AColumn) { return InBounds(ARow, AColumn); });
  FGapRow = gap.Row;
  FGapCol = gap.Column;
  FSolved = false;
}

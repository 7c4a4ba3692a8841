// The board and its moves.
#include "game/rules/uTabla.h"

#include <optional>
#include <utility>

// Turns a click or an arrow key into an exchange of one tile with the gap. TileClicked and
// KeyPressed pick the cell and turn down unsuitable ones, MoveTile swaps the numbers and moves the
// gap along, and CheckSolved sets FSolved, which makes both ignore further input.
TTabla::TTabla(TDivision ADivision)
    : FDivision(ADivision), FNumbers(SolvedNumbers(ADivision)), FGapRow(ADivision.Rows - 1),
      FGapCol(ADivision.Columns - 1) {}

TTabla::TTabla(const TSzamtomb &ANumbers)
    : FDivision{ANumbers.empty() ? 0 : int(ANumbers.front().size()), int(ANumbers.size())}, FNumbers(ANumbers) {
  const std::optional<TCell> gap = FindNumber(FNumbers, GapNumber());
  // A grid without the gap's number falls back to the bottom-right cell.
  const TCell at = gap.value_or(TCell{FDivision.Rows - 1, FDivision.Columns - 1});
  FGapRow = at.Row;
  FGapCol = at.Column;
}

TMove TTabla::TileClicked(int ANumber) {
  if (FSolved)
    return {};
  const std::optional<TCell> cell = FindNumber(FNumbers, ANumber);
  if (!cell || !SideBySide(*cell, {FGapRow, FGapCol}))
    return {};
  return MoveTile(cell->Row, cell->Column);
}

TMove TTabla::KeyPressed(TArrowKey AKey) {
  if (FSolved)
    return {};
  const TCell source = ArrowSource({FGapRow, FGapCol}, AKey);
  if (!InBounds(source.Row, source.Column))
    return {};
  return MoveTile(source.Row, source.Column);
}

TMove TTabla::MoveTile(int ARow, int AColumn) {
  TMove move;
  move.Tile = {ARow, AColumn};
  // Recorded before FGapRow and FGapCol change, because the controller finds the two tile controls
  // to swap from these cells.
  move.Gap = {FGapRow, FGapCol};
  std::swap(FNumbers[std::size_t(ARow)][std::size_t(AColumn)], FNumbers[std::size_t(FGapRow)][std::size_t(FGapCol)]);
  FGapRow = ARow;
  FGapCol = AColumn;
  move.Made = true;
  move.Solved = CheckSolved();
  return move;
}

bool TTabla::CheckSolved() {
  // No board is no whole picture.
  FSolved = !FNumbers.empty() && InSolvedOrder(FNumbers);
  return FSolved;
}

// The board's rules.
#include "game/rules/uSzabalyok.h"

#include "common/uKonstansok.h"

#include <cmath>
#include <cstdlib>

bool OnBoard(TDivision ADivision, TCell ACell) {
  return ACell.Row >= 0 && ACell.Row < ADivision.Rows && ACell.Column >= 0 && ACell.Column < ADivision.Columns;
}

bool SideBySide(TCell A, TCell B) {
  return (std::abs(A.Row - B.Row) == 1 && A.Column == B.Column) ||
         (A.Row == B.Row && std::abs(A.Column - B.Column) == 1);
}

// For a gap at (2, 1), Up names (3, 1), which a board of three rows does not have; check the
// result with OnBoard before indexing with it.
TCell ArrowSource(TCell AGap, TArrowKey AKey) {
  switch (AKey) {
  case TArrowKey::Left: return {AGap.Row, AGap.Column + 1};
  case TArrowKey::Up: return {AGap.Row + 1, AGap.Column};
  case TArrowKey::Right: return {AGap.Row, AGap.Column - 1};
  case TArrowKey::Down: return {AGap.Row - 1, AGap.Column};
  case TArrowKey::None: break;
  }
  return AGap;
}

// With 3 columns, cell (1, 0) gets 3 * 1 + 0 + 1 = 4.
TSzamtomb SolvedNumbers(TDivision ADivision) {
  TSzamtomb numbers(ADivision.Rows, std::vector<int>(ADivision.Columns));
  for (int i = 0; i < ADivision.Rows; ++i)
    for (int j = 0; j < ADivision.Columns; ++j)
      numbers[i][j] = ADivision.Columns * i + j + 1;
  return numbers;
}

bool InSolvedOrder(const TSzamtomb &ANumbers) {
  int expected = 1;
  for (const auto &row : ANumbers)
    for (int number : row)
      if (number != expected++)
        return false;
  return true;
}

// Searches row by row, so the first of several equal numbers wins.
std::optional<TCell> FindNumber(const TSzamtomb &ANumbers, int ANumber) {
  for (int i = 0; i < int(ANumbers.size()); ++i)
    for (int j = 0; j < int(ANumbers[i].size()); ++j)
      if (ANumbers[i][j] == ANumber)
        return TCell{i, j};
  return std::nullopt;
}

// Numbers outside 1 .. cells are skipped to keep the index in range. A number that is missing
// leaves its entry at (0, 0), and of duplicates the last one counts.
std::vector<TCell> CellsByNumber(const TSzamtomb &ANumbers) {
  std::size_t cells = 0;
  for (const auto &row : ANumbers)
    cells += row.size();
  std::vector<TCell> where(cells);
  for (int i = 0; i < int(ANumbers.size()); ++i)
    for (int j = 0; j < int(ANumbers[i].size()); ++j) {
      const int number = ANumbers[i][j];
      if (number >= 1 && std::size_t(number) <= cells)
        where[std::size_t(number) - 1] = {i, j};
    }
  return where;
}

// Both counts must be above 0. A width of 103 in 4 columns gives slices of 25 with 3 pixels spare:
// one is dropped at the left, two at the right. With 2 spare, Left is 0 and both go at the right.
TCrop CropOf(QSize APicture, TDivision ADivision) {
  TCrop crop;
  crop.Division = ADivision;
  crop.SliceWidth = APicture.width() / ADivision.Columns;
  crop.SliceHeight = APicture.height() / ADivision.Rows;
  crop.Left = (APicture.width() % ADivision.Columns) % 2;
  crop.Top = (APicture.height() % ADivision.Rows) % 2;
  return crop;
}

QRect TCrop::Whole() const {
  return QRect(Left, Top, Division.Columns * SliceWidth, Division.Rows * SliceHeight);
}

// Number 6 with 4 columns is 5 % 4 = 1 across and 5 / 4 = 1 down: the second slice of the second
// row.
QRect TCrop::Slice(int ANumber) const {
  return QRect(Left + SliceWidth * ((ANumber - 1) % Division.Columns),
               Top + SliceHeight * ((ANumber - 1) / Division.Columns), SliceWidth, SliceHeight);
}

QSize FitArea(QSize AClient) { return AClient - QSize(FitMargin, FitMargin); }

// For 1600x1500 into 800x600 the width's factor 0.5 would leave a height of 750, so the height's
// factor 0.4 is taken.
double FitScaleInto(QSize AArea, int AWidth, int AHeight) {
  if (AWidth <= AArea.width() && AHeight <= AArea.height())
    return 1.0;
  const double widthFit = ToDouble(TExtended(AArea.width()) / AWidth);
  if (AHeight <= AWidth && AHeight * TExtended(widthFit) <= AArea.height())
    return widthFit;
  return ToDouble(TExtended(AArea.height()) / AHeight);
}

// A part of a tile does not count. A small picture can give 1 or 0 here, and the New-game dialog
// then keeps Ok disabled.
TDivision DivisionLimits(int AWidth, int AHeight, double AScale) {
  const auto limit = [AScale](int ASide) {
    return static_cast<int>(Truncated(ASide * TExtended(AScale) / MinTileSize));
  };
  return {limit(AWidth), limit(AHeight)};
}

QRect DialogBounds(const QRect &AClient, int AOuterWidth, const QRect &AArea) {
  int height = qMax(AClient.height() - DialogMargin, MinDialogHeight);
  // Taken from the height before the area caps it, so a height cut below does not narrow the
  // dialog.
  int width = static_cast<int>(Rounded(height * DialogAspect));
  // A dialog wider or higher than the area would leave its buttons out of reach (a phone, a
  // screen turned upright): it takes the area's width or height.
  width = qMin(width, AArea.width());
  height = qMin(height, AArea.height());
  // Uses the capped sizes, so a narrowed dialog is still centred: an outer width of 1000 and a
  // width of 800 leave 100 at the left.
  return QRect(AArea.left() + (AOuterWidth - width) / 2, AClient.top() + (AClient.height() - height) / 2, width,
               height);
}

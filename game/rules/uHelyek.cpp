// Where the game's controls and the board go.
#include "game/rules/uHelyek.h"

#include <cmath>

namespace {
// Rounded to the nearest integer, ties to even (the default rounding mode).
int Rounded(long double AValue) { return static_cast<int>(std::llrint(AValue)); }
} // namespace

int OkButtonTop(int AClientHeight, int AButtonHeight) { return AClientHeight - AButtonHeight - 10; }

int LeftAtThird(int AClientWidth, int AThird, int AButtonWidth) {
  return Rounded(AClientWidth / 3.0L * AThird - AButtonWidth / 2.0L);
}

int CentredLeft(int AClientWidth, int AButtonWidth) {
  return static_cast<int>(std::trunc((AClientWidth - AButtonWidth) / 2.0L));
}

QPoint AboutOkPlace(int AClientHeight, int AButtonHeight) {
  return QPoint(54, qMin(94, AClientHeight - AButtonHeight - 3));
}

TBoardPlace BoardPlace(QSize AClient, QSize APicture, double AScale, TDivision ADivision) {
  const long double scaledWidth = APicture.width() * static_cast<long double>(AScale);
  const long double scaledHeight = APicture.height() * static_cast<long double>(AScale);
  return {QPoint(Rounded((AClient.width() - scaledWidth) / 2), Rounded((AClient.height() - scaledHeight) / 2)),
          QSize(static_cast<int>(std::llrint(scaledWidth) / ADivision.Columns),
                static_cast<int>(std::llrint(scaledHeight) / ADivision.Rows))};
}

// Where the game's controls and the board go.
#include "game/rules/uHelyek.h"

#include "common/uExtended.h"

int OkButtonTop(int AClientHeight, int AButtonHeight) { return AClientHeight - AButtonHeight - 10; }

// A client width of 300 and a button 76 wide give 100 - 38 = 62 for the first third and 200 - 38 =
// 162 for the second.
int LeftAtThird(int AClientWidth, int AThird, int AButtonWidth) {
  return static_cast<int>(Rounded(TExtended(AClientWidth) / 3 * AThird - TExtended(AButtonWidth) / 2));
}

// Half the room left, the fraction dropped (div truncates toward zero).
int CentredLeft(int AClientWidth, int AButtonWidth) { return (AClientWidth - AButtonWidth) / 2; }

QPoint AboutOkPlace(int AClientHeight, int AButtonHeight) {
  return QPoint(54, qMin(94, AClientHeight - AButtonHeight - 3));
}

// Both counts must be above 0. A 1000x600 picture at scale 0.5 on an 800x600 client, cut 3x2, has
// its corner at (150, 150) and tiles of 166x150; three columns cover 498 of the 500 pixels.
TBoardPlace BoardPlace(QSize AClient, QSize APicture, double AScale, TDivision ADivision) {
  const TExtended scaledWidth = APicture.width() * TExtended(AScale);
  const TExtended scaledHeight = APicture.height() * TExtended(AScale);
  return {QPoint(static_cast<int>(Rounded((AClient.width() - scaledWidth) / 2)),
                 static_cast<int>(Rounded((AClient.height() - scaledHeight) / 2))),
          QSize(static_cast<int>(Rounded(scaledWidth) / ADivision.Columns),
                static_cast<int>(Rounded(scaledHeight) / ADivision.Rows))};
}

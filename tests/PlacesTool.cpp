// Prints where the program puts its windows, their buttons and the board, from the program's
// own functions, for the test scripts that look at the windows from outside and click them
// (tests/outside.sh): they take every designed place from here and never reckon one
// themselves.
//   places [--scale S] WHAT ARGUMENTS
// Every figure is in the screen's pixels, but a menu bar's height, which is in the program's
// pixels (a script sees no menu bar from outside), and a picture's size and division. With a
// scale (the screen's pixels to one of the program's, as at 144 dpi: 1.5), the figures go
// into the program's pixels and back as Qt takes them, each rounded. WHAT and its arguments:
//   dialogs CX CY CW CH OUTERWIDTH AX AY AW AH [MENUBAR_FROM MENUBAR_TO]
//     the game dialogs' common outer bounds for a maximised main window with this client
//     area on the screen, its menu bar included, this outer width and this work area:
//     one line "MENUBAR X Y W H" for each height of the menu bar from MENUBAR_FROM to
//     MENUBAR_TO (0 when not given);
//   about MX MY MW MH AX AY AW AH
//     "X Y W H", the About box's outer bounds over a main window with the outer bounds MX MY
//     MW MH, on a screen with the work area AX AY AW AH;
//   default AW AH
//     "W H", the outer size of a window that the window system places (the "Jelenlegi"
//     viewer), on a screen with a work area this large;
//   buttons about|uj|eredeti|jelenlegi CW CH
//     the window's buttons as laid out for a client area this large, a line each: "NAME X Y W
//     H" in the client area;
//   board CW CH MENUBAR PW PH COLUMNS ROWS
//     the board of a picture of PW x PH pixels cut into COLUMNS x ROWS on a main window with
//     a client area this large, menu bar included, a line for each cell: "ROW COLUMN X Y W
//     H" in the client area.
#include "game/rules/uHelyek.h"
#include "game/rules/uSzabalyok.h"
#include "platform/windowing/Positions.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

int Usage() {
  std::fprintf(stderr, "usage: places [--scale S] dialogs CX CY CW CH OUTERWIDTH AX AY AW AH [MENUBAR_FROM MENUBAR_TO]\n"
                       "       places [--scale S] about MX MY MW MH AX AY AW AH\n"
                       "       places [--scale S] default AW AH\n"
                       "       places [--scale S] buttons about|uj|eredeti|jelenlegi CW CH\n"
                       "       places [--scale S] board CW CH MENUBAR PW PH COLUMNS ROWS\n");
  return 2;
}

bool Number(const char *AText, int &AValue) {
  char *end = nullptr;
  const long value = std::strtol(AText, &end, 10);
  if (end == AText || *end)
    return false;
  AValue = int(value);
  return true;
}

// The screen's pixels and the program's, each way rounded.
struct TScale {
  double Factor = 1;
  int Program(int AScreen) const { return qRound(AScreen / Factor); }
  int Screen(int AProgram) const { return qRound(AProgram * Factor); }
  QRect Program(const QRect &AScreen) const {
    return QRect(Program(AScreen.left()), Program(AScreen.top()), Program(AScreen.width()), Program(AScreen.height()));
  }
  QSize Program(QSize AScreen) const { return QSize(Program(AScreen.width()), Program(AScreen.height())); }
  void Print(const char *AName, const QRect &AProgram) const {
    if (AName)
      std::printf("%s ", AName);
    std::printf("%d %d %d %d\n", Screen(AProgram.left()), Screen(AProgram.top()), Screen(AProgram.width()),
                Screen(AProgram.height()));
  }
};

int Dialogs(const TScale &AScale, const std::vector<int> &AV) {
  if (AV.size() != 9 && AV.size() != 11)
    return Usage();
  const QRect client = AScale.Program(QRect(AV[0], AV[1], AV[2], AV[3]));
  const QRect area = AScale.Program(QRect(AV[5], AV[6], AV[7], AV[8]));
  const int from = AV.size() == 11 ? AV[9] : 0, to = AV.size() == 11 ? AV[10] : 0;
  for (int menuBar = from; menuBar <= to; ++menuBar) {
    const QRect below(client.left(), client.top() + menuBar, client.width(), client.height() - menuBar);
    std::printf("%d ", menuBar);
    AScale.Print(nullptr, DialogBounds(below, AScale.Program(AV[4]), area));
  }
  return 0;
}

// As the About box is shown: centred over the main window, kept inside the work area.
int About(const TScale &AScale, const std::vector<int> &AV) {
  if (AV.size() != 8)
    return Usage();
  const QRect main = AScale.Program(QRect(AV[0], AV[1], AV[2], AV[3]));
  const QRect area = AScale.Program(QRect(AV[4], AV[5], AV[6], AV[7]));
  AScale.Print(nullptr, QRect(KeptInside(CentredOver(main, AboutBoxSize), AboutBoxSize, area), AboutBoxSize));
  return 0;
}

int Default(const TScale &AScale, const std::vector<int> &AV) {
  if (AV.size() != 2)
    return Usage();
  const QSize size = DefaultOuterSize(AScale.Program(QSize(AV[0], AV[1])));
  std::printf("%d %d\n", AScale.Screen(size.width()), AScale.Screen(size.height()));
  return 0;
}

// As the forms make their buttons and the controller lays out the game dialogs.
int Buttons(const TScale &AScale, const char *AForm, const std::vector<int> &AV) {
  if (AV.size() != 2)
    return Usage();
  const QSize client = AScale.Program(QSize(AV[0], AV[1]));
  const int okTop = OkButtonTop(client.height(), ButtonSize.height());
  const auto atThird = [&](int AThird) {
    return QRect(QPoint(LeftAtThird(client.width(), AThird, ButtonSize.width()), okTop), ButtonSize);
  };
  if (std::strcmp(AForm, "about") == 0) {
    AScale.Print("btOk", QRect(AboutOkPlace(client.height(), ButtonSize.height()), ButtonSize));
  } else if (std::strcmp(AForm, "uj") == 0) {
    AScale.Print("btMegnyitas", QRect(PictureGroupBounds.topLeft() + OpenButtonPlace, ButtonSize));
    AScale.Print("btOk", atThird(1));
    AScale.Print("btMegse", atThird(2));
  } else if (std::strcmp(AForm, "eredeti") == 0) {
    AScale.Print("btOk", QRect(QPoint(CentredLeft(client.width(), ButtonSize.width()), okTop), ButtonSize));
  } else if (std::strcmp(AForm, "jelenlegi") == 0) {
    AScale.Print("btOk", atThird(1));
    AScale.Print("btMentes", atThird(2));
  } else {
    return Usage();
  }
  return 0;
}

// As the controller builds the board: on the main window's client area below the menu bar.
int Board(const TScale &AScale, const std::vector<int> &AV) {
  if (AV.size() != 7)
    return Usage();
  const int menuBar = AV[2];
  const QSize client = AScale.Program(QSize(AV[0], AV[1])) - QSize(0, menuBar);
  const QSize picture(AV[3], AV[4]);
  const TDivision division{AV[5], AV[6]};
  if (division.Columns < 1 || division.Rows < 1 || picture.isEmpty())
    return Usage();
  const double scale = FitScaleInto(FitArea(client), picture.width(), picture.height());
  const TBoardPlace board = BoardPlace(client, picture, scale, division);
  for (int row = 0; row < division.Rows; ++row)
    for (int column = 0; column < division.Columns; ++column) {
      const QPoint corner = board.Origin + QPoint(column * board.Tile.width(), menuBar + row * board.Tile.height());
      std::printf("%d %d ", row, column);
      AScale.Print(nullptr, QRect(corner, board.Tile));
    }
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  int first = 1;
  TScale scale;
  if (argc > 2 && std::strcmp(argv[1], "--scale") == 0) {
    scale.Factor = std::strtod(argv[2], nullptr);
    first = 3;
  }
  if (scale.Factor <= 0 || argc <= first)
    return Usage();
  const char *what = argv[first];
  const char *form = nullptr;
  int numbers = first + 1;
  if (std::strcmp(what, "buttons") == 0 && argc > numbers)
    form = argv[numbers++];
  std::vector<int> v;
  for (int i = numbers; i < argc; ++i) {
    int value = 0;
    if (!Number(argv[i], value))
      return Usage();
    v.push_back(value);
  }
  if (std::strcmp(what, "dialogs") == 0)
    return Dialogs(scale, v);
  if (std::strcmp(what, "about") == 0)
    return About(scale, v);
  if (std::strcmp(what, "default") == 0)
    return Default(scale, v);
  if (form)
    return Buttons(scale, form, v);
  if (std::strcmp(what, "board") == 0)
    return Board(scale, v);
  return Usage();
}

// Prints the game dialogs' common bounds as the program reckons them, for the test scripts
// that look at the dialogs from outside: they take the figures from the program's own rule
// and never reckon it themselves.
//   dialogbounds [--scale S] CX CY CW CH OUTERWIDTH AREALEFT [MENUBAR_FROM MENUBAR_TO]
// Everything in the screen's pixels: the main window's client area on the screen, its menu
// bar included (a script sees no menu bar from outside), its outer width, and the left edge
// of the work area it is maximised over. For each height of the menu bar from MENUBAR_FROM to
// MENUBAR_TO (in the program's pixels; 0 when not given) one line "MENUBAR X Y W H": the
// dialogs' outer bounds on the screen. With a scale (the screen's pixels to one of the
// program's, as at 144 dpi: 1.5), the figures go into the program's pixels and back as Qt
// takes them, each rounded.
#include "game/rules/uSzabalyok.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int Usage() {
  std::fprintf(stderr, "usage: dialogbounds [--scale S] CX CY CW CH OUTERWIDTH AREALEFT [MENUBAR_FROM MENUBAR_TO]\n");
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

} // namespace

int main(int argc, char **argv) {
  int first = 1;
  double scale = 1;
  if (argc > 2 && std::strcmp(argv[1], "--scale") == 0) {
    scale = std::strtod(argv[2], nullptr);
    first = 3;
  }
  const int count = argc - first;
  if (scale <= 0 || (count != 6 && count != 8))
    return Usage();
  int v[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < count; ++i)
    if (!Number(argv[first + i], v[i]))
      return Usage();
  const auto program = [scale](int AScreen) { return qRound(AScreen / scale); };
  const auto screen = [scale](int AProgram) { return qRound(AProgram * scale); };
  const QRect client(program(v[0]), program(v[1]), program(v[2]), program(v[3]));
  for (int menuBar = v[6]; menuBar <= v[7]; ++menuBar) {
    const QRect below(client.left(), client.top() + menuBar, client.width(), client.height() - menuBar);
    const QRect bounds = DialogBounds(below, program(v[4]), program(v[5]));
    std::printf("%d %d %d %d %d\n", menuBar, screen(bounds.left()), screen(bounds.top()), screen(bounds.width()),
                screen(bounds.height()));
  }
  return 0;
}

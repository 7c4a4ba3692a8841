// Benchmark of the game as the browser build runs it, against the same program built for
// the desktop: the steps a player waits for with a photo (opening a JPEG, building the board
// and its first paint), each timed against a plain memory copy of the decoded picture in the
// same run. The same source runs on the build machine and in the page (scripts/web.sh --bench
// compares them, and reads the page's peak memory).
//
//   bench_web --file PHOTO.jpg [--repeat N]
// Prints one line: "pixels P memcpy M open O build B paint F" (milliseconds, the best of N).
#include "bench/Timing.h"
#include "tests/Probe.h"

#include "common/uKonstansok.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

int main(int argc, char **argv) {
  TApplication application(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  QString file;
  int repeats = 3;
  for (int i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == QLatin1String("--file"))
      file = args[i + 1];
    else if (args[i] == QLatin1String("--repeat"))
      repeats = std::max(1, args[i + 1].toInt());
  }
  if (file.isEmpty()) {
    std::fprintf(stderr, "bench_web: usage: bench_web --file PHOTO.jpg [--repeat N]\n");
    return 2;
  }

  TFormFo form;
  form.show();
  for (int i = 0; i < 20; ++i)
    TApplication::ProcessMessages();
  TVezerlo *controller = form.Vezerlo();
  TVezerloProbe probe(controller);

  TPicture picture;
  double open = 0;
  try {
    open = Best(repeats, [&] { picture.LoadFromFile(file); });
  } catch (const EPlatformError &error) {
    std::fprintf(stderr, "bench_web: %s\n", qPrintable(error.Message()));
    return 1;
  }
  const QImage photo = picture.Bitmap();
  picture = TPicture();
  const size_t bytes = size_t(photo.sizeInBytes());
  double memcpy = 0;
  {
    std::vector<uchar> target(bytes, 1);
    memcpy = Best(repeats, [&] { std::memcpy(target.data(), photo.constBits(), bytes); });
  }
  // The board of the largest division the picture allows here, and its first paint.
  const double scale = controller->FitScale(photo.width(), photo.height());
  const TDivision division = {int(Truncated(photo.width() * TExtended(scale) / MinTileSize)),
                              int(Truncated(photo.height() * TExtended(scale) / MinTileSize))};
  double build = 1e300, paint = 1e300;
  for (int i = 0; i < repeats; ++i) {
    build = std::min(build, Best(1, [&] { probe.StartGame(photo, division); }));
    paint = std::min(paint, Best(1, [&] { form.Client()->repaint(); }));
  }
  std::printf("pixels %lld memcpy %.3f open %.3f build %.3f paint %.3f\n",
              static_cast<long long>(photo.width()) * photo.height(), memcpy, open, build, paint);
  std::fflush(stdout);
  return 0;
}

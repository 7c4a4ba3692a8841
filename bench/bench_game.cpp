// Benchmark of the game with a large photograph: building the board, the New-game preview,
// painting the board and the preview the first time and again, and a full-size shuffle.
// Each figure is a ratio against a plain memory copy of the picture's pixels (for the
// pixel work) or of one screenful (for repaints), measured in the same run.
//
//   bench_game            6000 x 4000 picture, 20 x 13 tiles, 5 runs of each
//   bench_game --quick    a small picture, once: only proves that everything works
#include "forms/FrmFo.h"
#include "game/uVezerlo.h"
#include "platform/Application.h"
#include "platform/Pictures.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

// Reaches the controller's fields the way the tests do.
class TVezerloProbe {
public:
  static void StartGame(TVezerlo *AController, const QImage &APicture, TDivision ADivision) {
    AController->FreeGame();
    AController->FPicture = std::make_unique<TPicture>();
    AController->FPicture->Assign(APicture);
    AController->FDivision = ADivision;
    AController->BuildBoard();
  }
  static void SetCandidate(TVezerlo *AController, const QImage &APicture) {
    AController->FNewPicture = std::make_unique<TPicture>();
    AController->FNewPicture->Assign(APicture);
  }
  static void Shuffle(TVezerlo *AController, TDivision ADivision) {
    const TDivision kept = AController->FDivision;
    AController->FDivision = ADivision;
    TSzamtomb numbers(ADivision.Rows, std::vector<int>(ADivision.Columns));
    AController->FillAndShuffle(numbers);
    AController->FDivision = kept;
  }
};

namespace {
double Best(int ARepeats, const std::function<void()> &AWork) {
  double best = 1e300;
  for (int i = 0; i < ARepeats; ++i) {
    QElapsedTimer timer;
    timer.start();
    AWork();
    best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
  }
  return best;
}

QImage Photo(int AWidth, int AHeight) {
  QImage image = NewBitmap(AWidth, AHeight);
  quint32 noise = 7;
  for (int y = 0; y < AHeight; ++y) {
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < AWidth; ++x) {
      noise = noise * 1664525u + 1013904223u;
      const int n = int(noise >> 29);
      line[x] = qRgb((x / 23 + n) & 0xFF, (y / 17 + x / 91) & 0xFF, ((x + y) / 31 + n) & 0xFF);
    }
  }
  return image;
}

void Report(const char *AWhat, double AMs, double AReferenceMs, const char *AReference) {
  std::printf("  %-44s %9.2f ms  %8.2f x %s\n", AWhat, AMs, AMs / AReferenceMs, AReference);
}
} // namespace

int main(int argc, char **argv) {
  bool quick = false;
  for (int i = 1; i < argc; ++i)
    quick |= std::strcmp(argv[i], "--quick") == 0;
  TApplication application(argc, argv);
  const int width = quick ? 600 : 6000;
  const int height = quick ? 400 : 4000;
  const int repeats = quick ? 1 : 5;
  const TDivision division = quick ? TDivision{4, 3} : TDivision{20, 13};

  TFormFo form;
  form.show();
  for (int i = 0; i < 20; ++i)
    TApplication::ProcessMessages();
  TVezerlo *controller = form.Vezerlo();
  const QImage picture = Photo(width, height);

  // References: a plain copy of every pixel of the picture, and of one screenful.
  const size_t pictureBytes = size_t(picture.sizeInBytes());
  std::vector<uchar> target(pictureBytes);
  const double copyPicture = Best(repeats, [&] { std::memcpy(target.data(), picture.constBits(), pictureBytes); });
  const size_t screenBytes = size_t(form.ClientWidth()) * size_t(form.ClientHeight()) * 4;
  std::vector<uchar> screen(screenBytes, 0x80), screenCopy(screenBytes);
  const double copyScreen = Best(repeats * 20, [&] { std::memcpy(screenCopy.data(), screen.data(), screenBytes); });

  std::printf("Picture %d x %d, %d x %d tiles, client area %d x %d\n", width, height, division.Columns, division.Rows,
              form.ClientWidth(), form.ClientHeight());
  std::printf("  %-44s %9.2f ms\n", "reference: memcpy of the picture", copyPicture);
  std::printf("  %-44s %9.2f ms\n", "reference: memcpy of one screenful", copyScreen);

  const double build = Best(repeats, [&] { TVezerloProbe::StartGame(controller, picture, division); });
  Report("building the board (cut, shuffle, tiles)", build, copyPicture, "picture memcpy");
  const double firstPaint = Best(1, [&] { form.Client()->repaint(); });
  Report("first paint of the board (tiles scaled)", firstPaint, copyPicture, "picture memcpy");
  const double repaint = Best(repeats * 4, [&] { form.Client()->repaint(); });
  Report("repaint of the board", repaint, copyScreen, "screen memcpy");

  TImage preview(form.Client());
  preview.show();
  TVezerloProbe::SetCandidate(controller, picture);
  const TRect rect{105, 10, 1240, 930};
  const double drawPreview = Best(repeats, [&] { controller->DrawPreview(&preview, division, rect); });
  Report("New-game preview (crop, fit, grid lines)", drawPreview, copyPicture, "picture memcpy");
  const double previewFirstPaint = Best(1, [&] { preview.repaint(); });
  Report("first paint of the preview (scaled)", previewFirstPaint, copyPicture, "picture memcpy");
  const double previewRepaint = Best(repeats * 4, [&] { preview.repaint(); });
  Report("repaint of the preview", previewRepaint, copyScreen, "screen memcpy");

  const TDivision largest = quick ? TDivision{8, 6} : TDivision{38, 20};
  const double shuffle = Best(repeats, [&] { TVezerloProbe::Shuffle(controller, largest); });
  char what[80];
  std::snprintf(what, sizeof what, "shuffle of %d x %d tiles (%lld steps)", largest.Columns, largest.Rows,
                (long long)largest.Columns * largest.Rows * largest.Columns * largest.Rows);
  Report(what, shuffle, copyPicture, "picture memcpy");
  return 0;
}

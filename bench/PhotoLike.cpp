// A photo-like test picture that both benchmarks measure with.
#include "bench/PhotoLike.h"

#include "platform/pictures/Bitmaps.h"

#include <cmath>
#include <vector>

// Computes each pixel from its position and a generator with a fixed seed, so runs with the same
// size measure the same picture.
QImage PhotoLikePicture(int AWidth, int AHeight) {
  QImage image = NewBitmap(AWidth, AHeight);
  // One table serves both axes: column waves first, then row waves from index AWidth on, which
  // spares two sines per pixel.
  std::vector<double> wave(size_t(AWidth) + size_t(AHeight));
  for (size_t i = 0; i < wave.size(); ++i)
    wave[i] = std::sin(double(i) / 37.0) * 40.0 + std::sin(double(i) / 5.3) * 6.0;
  quint32 noise = 1;
  for (int y = 0; y < AHeight; ++y) {
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < AWidth; ++x) {
      noise = noise * 1664525u + 1013904223u;
      // The top three bits give 0 to 7, so the grain runs from -4 to 3.
      const int grain = int(noise >> 29) - 4;
      const int dx = (x % 400) - 200, dy = (y % 400) - 200;
      const bool disc = dx * dx + dy * dy < 120 * 120;
      const double base = wave[size_t(x)] + wave[size_t(AWidth) + size_t(y)];
      // Clamping matters in discs, where 110 + 92 + 70 + 3 could near 275.
      const int r = qBound(0, int(110 + base + (disc ? 70 : 0)) + grain, 255);
      const int g = qBound(0, int(120 + x * 60 / AWidth - base / 2) + grain, 255);
      const int b = qBound(0, int(90 + y * 90 / AHeight + (disc ? -50 : 20)) + grain, 255);
      line[x] = qRgb(r, g, b);
    }
  }
  return image;
}

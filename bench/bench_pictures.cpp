// Benchmark of the picture code: JPEG decoding and encoding, BMP saving and loading, each
// against a reference measured in the same run (djpeg, cjpeg, a plain memory copy, plain
// file reads and writes), reported as ratios.
//
//   bench_pictures            6000 x 4000, 5 runs of each (best and median shown)
//   bench_pictures --quick    a tiny picture, once: only proves that everything works
//   bench_pictures --size 3000x2000 --repeat 3
#include "bench/PhotoLike.h"
#include "platform/Errors.h"
#include "platform/pictures/Jpeg.h"
#include "platform/pictures/Pictures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Times of ARepeats runs, in milliseconds: the best (the least disturbed) and the median.
struct TTiming {
  double Best = -1;
  double Median = -1;
};

TTiming Time(int ARepeats, const std::function<void()> &AWork) {
  std::vector<double> times;
  for (int i = 0; i < ARepeats; ++i) {
    QElapsedTimer timer;
    timer.start();
    AWork();
    times.push_back(double(timer.nsecsElapsed()) / 1e6);
  }
  std::sort(times.begin(), times.end());
  return {times.front(), times[times.size() / 2]};
}

bool WriteFile(const QString &AName, const QByteArray &ABytes) {
  QFile file(AName);
  return file.open(QIODevice::WriteOnly) && file.write(ABytes) == ABytes.size();
}

QByteArray ReadFile(const QString &AName) {
  QFile file(AName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The picture as binary PPM, cjpeg's input.
QByteArray Ppm(const QImage &AImage) {
  QByteArray ppm = QStringLiteral("P6\n%1 %2\n255\n").arg(AImage.width()).arg(AImage.height()).toLatin1();
  const qsizetype header = ppm.size();
  ppm.resize(header + qsizetype(AImage.width()) * AImage.height() * 3);
  uchar *out = reinterpret_cast<uchar *>(ppm.data()) + header;
  for (int y = 0; y < AImage.height(); ++y) {
    const auto *line = reinterpret_cast<const QRgb *>(AImage.constScanLine(y));
    for (int x = 0; x < AImage.width(); ++x) {
      *out++ = uchar(qRed(line[x]));
      *out++ = uchar(qGreen(line[x]));
      *out++ = uchar(qBlue(line[x]));
    }
  }
  return ppm;
}

bool RunTool(const QString &AProgram, const QStringList &AArguments) {
  QProcess process;
  process.start(AProgram, AArguments);
  return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Our time against a reference: best (median) of each, and the ratio of the bests.
void Row(const char *AWhat, TTiming AOurs, const char *AReference, TTiming AReferenceMs) {
  if (AReferenceMs.Best > 0)
    std::printf("%-32s %7.1f (%7.1f) ms   %-32s %7.1f (%7.1f) ms   ratio %5.2f\n", AWhat, AOurs.Best, AOurs.Median,
                AReference, AReferenceMs.Best, AReferenceMs.Median, AOurs.Best / AReferenceMs.Best);
  else
    std::printf("%-32s %7.1f (%7.1f) ms   %-32s %s\n", AWhat, AOurs.Best, AOurs.Median, AReference, "(not found)");
}

[[noreturn]] void Fail(const char *AWhat) {
  std::fprintf(stderr, "bench_pictures: %s\n", AWhat);
  std::exit(1);
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  InitPictureLimits();
  int width = 6000, height = 4000, repeats = 5;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--quick")) {
      width = 64;
      height = 48;
      repeats = 1;
    } else if (args[i] == QLatin1String("--repeat") && i + 1 < args.size()) {
      repeats = std::max(1, args[++i].toInt());
    } else if (args[i] == QLatin1String("--size") && i + 1 < args.size()) {
      const QStringList parts = args[++i].split(QLatin1Char('x'));
      if (parts.size() == 2) {
        width = parts[0].toInt();
        height = parts[1].toInt();
      }
    } else {
      std::fprintf(stderr, "usage: bench_pictures [--quick] [--size WxH] [--repeat N]\n");
      return 2;
    }
  }

  try {
    QTemporaryDir dir;
    if (!dir.isValid())
      Fail("no temporary folder");
    const QString jpegName = dir.filePath(QStringLiteral("photo.jpg"));
    const QString ppmName = dir.filePath(QStringLiteral("photo.ppm"));
    const QString bmpName = dir.filePath(QStringLiteral("photo.bmp"));
    const QString djpeg = QStandardPaths::findExecutable(QStringLiteral("djpeg"));
    const QString cjpeg = QStandardPaths::findExecutable(QStringLiteral("cjpeg"));

    const QImage source = PhotoLikePicture(width, height);
    const qsizetype pixelBytes = qsizetype(width) * height * 4;
    std::printf("picture %d x %d (%.1f MB as RGB32), %d runs each\n", width, height, double(pixelBytes) / 1e6,
                repeats);

    // Encoding: ours from the RGB32 bitmap in memory; cjpeg from a PPM file.
    QByteArray jpeg;
    const TTiming encode = Time(repeats, [&] {
      if (!EncodeJpeg(source, 90, &jpeg))
        Fail("encoding failed");
    });
    if (!WriteFile(jpegName, jpeg) || !WriteFile(ppmName, Ppm(source)))
      Fail("cannot write the temporary files");
    TTiming cjpegMs;
    if (!cjpeg.isEmpty()) {
      const QString out = dir.filePath(QStringLiteral("cjpeg.jpg"));
      cjpegMs = Time(repeats, [&] {
        if (!RunTool(cjpeg, {QStringLiteral("-quality"), QStringLiteral("90"), QStringLiteral("-outfile"), out,
                             ppmName}))
          Fail("cjpeg failed");
      });
      std::printf("JPEG size: ours %lld bytes, cjpeg -quality 90 %lld bytes (%s)\n", (long long)jpeg.size(),
                  (long long)QFile(out).size(), ReadFile(out) == jpeg ? "identical files" : "files differ");
    }

    // Decoding: ours into a new bitmap; djpeg to a PPM on /dev/null; a plain copy of the
    // decoded size into a fresh buffer (its first touch is part of any decode too).
    const TTiming decode = Time(repeats, [&] {
      const TJpegDecoded result = DecodeJpeg(jpeg);
      if (!result.Ok() || result.Image.size() != source.size())
        Fail("decoding failed");
    });
    TTiming djpegMs, djpegStartMs;
    if (!djpeg.isEmpty()) {
      djpegMs = Time(repeats, [&] {
        if (!RunTool(djpeg, {QStringLiteral("-outfile"), QStringLiteral("/dev/null"), jpegName}))
          Fail("djpeg failed");
      });
      // What starting the process costs: djpeg on an 8 x 8 picture.
      const QString tiny = dir.filePath(QStringLiteral("tiny.jpg"));
      QByteArray tinyJpeg;
      if (!EncodeJpeg(source.copy(0, 0, 8, 8), 90, &tinyJpeg) || !WriteFile(tiny, tinyJpeg))
        Fail("cannot write the tiny JPEG");
      djpegStartMs = Time(repeats, [&] {
        if (!RunTool(djpeg, {QStringLiteral("-outfile"), QStringLiteral("/dev/null"), tiny}))
          Fail("djpeg failed");
      });
    }
    const TTiming copy = Time(repeats, [&] {
      std::unique_ptr<char[]> target(new char[size_t(pixelBytes)]);
      std::memcpy(target.get(), source.constBits(), size_t(pixelBytes));
      if (target[size_t(pixelBytes) - 1] != char(source.constBits()[pixelBytes - 1]))
        Fail("memcpy");
    });
    std::unique_ptr<char[]> warm(new char[size_t(pixelBytes)]);
    std::memset(warm.get(), 0, size_t(pixelBytes));
    const TTiming warmCopy = Time(repeats, [&] {
      std::memcpy(warm.get(), source.constBits(), size_t(pixelBytes));
      if (warm[size_t(pixelBytes) - 1] != char(source.constBits()[pixelBytes - 1]))
        Fail("memcpy");
    });
    TPicture picture;
    const TTiming load = Time(repeats, [&] { picture.LoadFromFile(jpegName); });

    // BMP: ours against writing and reading the same number of bytes as a plain file.
    const TTiming bmpSave = Time(repeats, [&] { SaveBitmapToFile(source, bmpName); });
    const QByteArray bmpBytes = ReadFile(bmpName);
    const QString rawName = dir.filePath(QStringLiteral("raw.bin"));
    const TTiming rawWrite = Time(repeats, [&] {
      if (!WriteFile(rawName, bmpBytes))
        Fail("plain write failed");
    });
    // QSaveFile, as the program saves: a temporary file, flushed to the disk, renamed.
    const TTiming safeWrite = Time(repeats, [&] {
      QSaveFile file(rawName);
      if (!file.open(QIODevice::WriteOnly) || file.write(bmpBytes) != bmpBytes.size() || !file.commit())
        Fail("safe write failed");
    });
    const TTiming bmpLoad = Time(repeats, [&] { picture.LoadFromFile(bmpName); });
    if (picture.Bitmap() != source)
      Fail("the BMP read back differs");
    const TTiming rawRead = Time(repeats, [&] {
      if (ReadFile(bmpName).size() != bmpBytes.size())
        Fail("plain read failed");
    });

    std::printf("djpeg start-up (8 x 8 picture): %.1f ms\n\nbest (median) of each\n", djpegStartMs.Best);
    Row("decode (DecodeJpeg, memory)", decode, "djpeg (process, file)", djpegMs);
    if (djpegMs.Best > 0)
      Row("decode (DecodeJpeg, memory)", decode, "djpeg minus its start-up",
          {std::max(0.01, djpegMs.Best - djpegStartMs.Best), std::max(0.01, djpegMs.Median - djpegStartMs.Median)});
    Row("decode (DecodeJpeg, memory)", decode, "memcpy to a fresh new[] buffer", copy);
    Row("decode (DecodeJpeg, memory)", decode, "memcpy to a warm buffer", warmCopy);
    Row("load .jpg (TPicture, file)", load, "djpeg (process, file)", djpegMs);
    Row("encode q90 (EncodeJpeg, memory)", encode, "cjpeg -quality 90 (process, PPM)", cjpegMs);
    Row("save .bmp (SaveBitmapToFile)", bmpSave, "plain write, same bytes", rawWrite);
    Row("save .bmp (SaveBitmapToFile)", bmpSave, "QSaveFile write, same bytes", safeWrite);
    Row("load .bmp (TPicture)", bmpLoad, "plain read, same bytes", rawRead);
  } catch (const EPlatformError &e) {
    Fail(qPrintable(e.Message()));
  }
  return 0;
}

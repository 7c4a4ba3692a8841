// Fuzz target: the JPEG decoder on arbitrary bytes, at full size from memory and from a
// device (as files are read) and scaled for a preview, and the EXIF reader on the same
// bytes taken as an EXIF block.
#include "platform/pictures/Exif.h"
#include "platform/pictures/Jpeg.h"

#include <QBuffer>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The fuzzers' cap: small enough that every input decodes in milliseconds.
constexpr qint64 FuzzMaxPixels = qint64(1) << 20;

// Every decoded bitmap is Format_RGB32 with an opaque alpha byte in every pixel; a row
// the decoder failed to write would (almost surely) break that.
void CheckBitmap(const TJpegDecoded &AResult, QSize AExpected) {
  const QImage &image = AResult.Image;
  if (image.isNull() || image.format() != QImage::Format_RGB32 || image.size() != AExpected)
    std::abort();
  for (int y = 0; y < image.height(); ++y) {
    const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(line[x]) != 0xFF)
        std::abort();
  }
}

} // namespace

// Qt's warnings about bad input (seeks past the end, colour indexes out of range) are
// expected here by the thousand; they would only slow the run down.
static void Quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  qInstallMessageHandler(Quiet);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize) {
  const char *data = reinterpret_cast<const char *>(AData);
  TJpegDecodeOptions options;
  options.MaxPixels = FuzzMaxPixels;
  const TJpegDecoded full = DecodeJpeg(data, qsizetype(ASize), options);
  if (full.Ok()) {
    CheckBitmap(full, full.FullSize);
    if (qint64(full.FullSize.width()) * full.FullSize.height() > FuzzMaxPixels)
      std::abort();
  } else if (!full.Image.isNull()) {
    std::abort();
  }

  // The same bytes read from a device, 64 KB at a time: the same outcome, pixel for pixel.
  QByteArray bytes = QByteArray::fromRawData(data, qsizetype(ASize));
  QBuffer device(&bytes);
  device.open(QIODevice::ReadOnly);
  const TJpegDecoded streamed = DecodeJpegDevice(&device, options);
  if (streamed.Error != full.Error || streamed.Image != full.Image)
    std::abort();

  // The preview path: libjpeg's scaling, 1/8 here for anything of 64 pixels or more.
  options.Box = QSize(8, 8);
  const TJpegDecoded small = DecodeJpeg(data, qsizetype(ASize), options);
  if (small.Ok()) {
    const QSize fullSize = small.FullSize;
    int denom = 1;
    while (denom < 8 && (fullSize.width() >= denom * 2 * 8 || fullSize.height() >= denom * 2 * 8))
      denom *= 2;
    CheckBitmap(small, QSize((fullSize.width() + denom - 1) / denom, (fullSize.height() + denom - 1) / denom));
  }

  // The bytes as the EXIF block of an APP1 marker (the corpus's photos reach the reader
  // through the decoder above; this lets any input reach it directly).
  std::vector<unsigned char> block(6 + std::min<size_t>(ASize, 0xFFFF - 2 - 6));
  std::memcpy(block.data(), "Exif\0\0", 6);
  if (block.size() > 6)
    std::memcpy(block.data() + 6, AData, block.size() - 6);
  const int orientation = ExifOrientation(block.data(), block.size());
  if (orientation < 1 || orientation > 8)
    std::abort();
  return 0;
}

// Fuzz target: BMP bytes through the same reader and checks that TPicture::LoadFromFile uses.
#include "platform/Errors.h"
#include "platform/pictures/Pictures.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
constexpr qint64 FuzzMaxPixels = qint64(1) << 20;
}

// Qt's warnings about bad input (seeks past the end, colour indexes out of range) are
// expected here by the thousand; they would only slow the run down.
static void Quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  qInstallMessageHandler(Quiet);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(AData), qsizetype(ASize));
  try {
    const QImage image = DecodePictureData(bytes, QStringLiteral("bmp"), QStringLiteral("fuzz.bmp"), FuzzMaxPixels);
    if (image.isNull() || image.format() != QImage::Format_RGB32 ||
        qint64(image.width()) * image.height() > FuzzMaxPixels)
      std::abort();
  } catch (const EPlatformError &e) {
    if (!e.Message().contains(QStringLiteral("fuzz.bmp")))
      std::abort();
  }
  return 0;
}

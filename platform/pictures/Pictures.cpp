// Pictures and bitmaps: loading BMP and JPEG files, writing them safely, previews.
#include "platform/pictures/Pictures.h"

#include "platform/Errors.h"
#include "platform/pictures/PlayersFiles.h"
#include "platform/pictures/Jpeg.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QLocale>
#include <QSaveFile>
#include <QtNumeric>
#include <QtEndian>
#include <climits>
#include <functional>
#include <new>

namespace {

// The largest JPEG file that is read; nothing the program can show is near this big.
constexpr qint64 MaxJpegFileBytes = qint64(1) << 30;
// The preview pane reads smaller files only.
constexpr qint64 MaxPreviewFileBytes = qint64(1) << 28;

// Why a picture could not be read; the caller puts the file's name in front.
struct EReason {
  QString Text;
};

enum TPictureFormat { pfUnknown, pfBmp, pfJpeg };

TPictureFormat FormatOfName(const QString &AFormatOrFileName, bool AIsFileName) {
  const QString ext =
      (AIsFileName ? QFileInfo(AFormatOrFileName).suffix() : AFormatOrFileName).toLower();
  if (ext == QLatin1String("bmp"))
    return pfBmp;
  if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
    return pfJpeg;
  return pfUnknown;
}

QString Shown(const QString &AFileName) { return PlayersName(AFileName); }

QString Count(qint64 ANumber) { return QLocale(QLocale::Hungarian, QLocale::Hungary).toString(ANumber); }

QString LoadMessage(const QString &AFileName, const QString &AReason) {
  return QStringLiteral("A(z) „%1” kép nem nyitható meg: %2").arg(Shown(AFileName), AReason);
}

QString SaveMessage(const QString &AFileName, const QString &AReason) {
  return QStringLiteral("A(z) „%1” fájl nem menthető: %2").arg(Shown(AFileName), AReason);
}

QString ReasonOutOfMemory() { return QStringLiteral("nincs elég memória a kép betöltéséhez."); }

QString ReasonTooLarge(QSize ASize, qint64 AMaxPixels) {
  return QStringLiteral("a kép túl nagy (%1 × %2 képpont); legfeljebb %3 képpontos kép nyitható meg.")
      .arg(ASize.width())
      .arg(ASize.height())
      .arg(Count(AMaxPixels));
}

QString ReasonNotBmp() { return QStringLiteral("a fájl nem BMP-kép, vagy sérült."); }

QString ReasonEmpty() { return QStringLiteral("a fájl üres."); }

// The system's own words for a failed read are not the player's language: the reason is
// given in the program's.
QString ReasonUnreadable() { return QStringLiteral("a fájl nem olvasható (olvasási hiba)."); }

QString ReasonUnknownFormat() {
  return QStringLiteral("ismeretlen képformátum; csak BMP- és JPEG-képet lehet megnyitni.");
}

QString ReasonNothingToSave() { return QStringLiteral("nincs menthető kép."); }

// Files longer than AMaxBytes are not read at all.
void CheckFileSize(const QFile &AFile, qint64 AMaxBytes) {
  const qint64 size = AFile.size();
  if (size > AMaxBytes)
    throw EReason{QStringLiteral("a fájl túl nagy (%1 bájt).").arg(Count(size))};
}

// Converts a freshly read picture to the program's pixel format.
QImage ToBitmapFormat(QImage AImage) {
  if (AImage.format() != QImage::Format_RGB32)
    AImage = AImage.convertToFormat(QImage::Format_RGB32);
  if (AImage.isNull())
    throw EReason{ReasonOutOfMemory()};
  return AImage;
}

// Opens an existing regular file for reading, or says why not.
void OpenForReading(QFile &AFile) {
  const QFileInfo info(AFile.fileName());
  if (!info.exists())
    throw EReason{QStringLiteral("a fájl nem létezik.")};
  if (info.isDir())
    throw EReason{QStringLiteral("ez nem fájl, hanem mappa.")};
  if (!info.isFile())
    throw EReason{QStringLiteral("ez nem közönséges fájl.")};
  if (!AFile.open(QIODevice::ReadOnly)) {
    if (AFile.error() == QFileDevice::PermissionsError || !info.isReadable())
      throw EReason{QStringLiteral("a fájl nem olvasható (nincs hozzá jogosultság).")};
    throw EReason{QStringLiteral("a fájl nem olvasható (nem sikerült megnyitni).")};
  }
  if (AFile.size() == 0)
    throw EReason{ReasonEmpty()};
}

// A kind of JPEG that is not decoded, in the player's words.
QString ReasonUnsupported(const TJpegKind &AKind) {
  const QString notRead = QStringLiteral("; ilyet a játék nem tud megnyitni.");
  if (AKind.Precision > 0)
    return QStringLiteral("a kép %1 bites JPEG-kép; a játék csak 8 bites JPEG-képet tud megnyitni.")
        .arg(AKind.Precision);
  if (AKind.Components > 0)
    return QStringLiteral("a kép színtere ismeretlen (%1 színösszetevő)").arg(AKind.Components) + notRead;
  // The frame marker names the coding process: its low two bits 3 lossless, its low three
  // bits 5 to 7 hierarchical (differential), C9 and above arithmetic coded.
  QStringList kind;
  const int marker = AKind.FrameMarker;
  if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC8) {
    if ((marker & 7) >= 5)
      kind << QStringLiteral("hierarchikus");
    if ((marker & 3) == 3)
      kind << QStringLiteral("veszteségmentes");
    if (marker >= 0xC9)
      kind << QStringLiteral("aritmetikai kódolású");
  }
  if (AKind.Arithmetic)
    kind << QStringLiteral("aritmetikai kódolású");
  if (kind.isEmpty())
    return QStringLiteral("a kép olyan JPEG-változat, amelyet a játék nem tud megnyitni.");
  return QStringLiteral("a kép %1 JPEG-kép").arg(kind.join(QStringLiteral(", "))) + notRead;
}

// Why a JPEG could not be read, in the player's words only: libjpeg's own message
// (AResult.Detail) is English and never shown.
QString JpegReason(const TJpegDecoded &AResult, qint64 AMaxPixels) {
  switch (AResult.Error) {
  case jeEmpty:
    return ReasonEmpty();
  case jeNotJpeg:
    return QStringLiteral("a fájl nem JPEG-kép, vagy sérült.");
  case jeTruncated:
    return QStringLiteral("a JPEG-fájl csonka, hiányzik a vége.");
  case jeNoImage:
    return QStringLiteral("a JPEG-fájlban nincs kép: a fejléce után nem következnek a kép adatai.");
  case jeUnsupported:
    return ReasonUnsupported(AResult.Kind);
  case jeZeroSize:
    return QStringLiteral("a kép szélessége vagy magassága nulla.");
  case jeTooLarge:
    if (AResult.FullSize.isValid())
      return ReasonTooLarge(AResult.FullSize, AMaxPixels);
    return QStringLiteral("a kép túl nagy.");
  case jeTooManyScans:
    return QStringLiteral("a progresszív JPEG-kép több mint %1 menetből áll; ilyen kép sérült vagy "
                          "kártékony lehet.")
        .arg(TJpegDecodeOptions().MaxScans);
  case jeOutOfMemory:
    return ReasonOutOfMemory();
  case jeReadFailed:
    return ReasonUnreadable();
  case jeNone:
  case jeDamaged:
  case jeFailed:
  case jeWriteFailed: // encoding only
    break;
  }
  return QStringLiteral("a JPEG-kép adatai sérültek.");
}

QImage TakeJpeg(TJpegDecoded &AResult, qint64 AMaxPixels, QSize *AFullSize) {
  if (AFullSize)
    *AFullSize = AResult.FullSize;
  if (!AResult.Ok())
    throw EReason{JpegReason(AResult, AMaxPixels)};
  return std::move(AResult.Image);
}

TJpegDecodeOptions JpegOptions(qint64 AMaxPixels, QSize ABox) {
  TJpegDecodeOptions options;
  options.MaxPixels = AMaxPixels;
  options.Box = ABox;
  return options;
}

QImage ReadJpeg(const QByteArray &AData, qint64 AMaxPixels, QSize ABox = QSize(), QSize *AFullSize = nullptr) {
  TJpegDecoded result = DecodeJpeg(AData, JpegOptions(AMaxPixels, ABox));
  return TakeJpeg(result, AMaxPixels, AFullSize);
}

// Decodes an open JPEG file as libjpeg reads it, without a copy of the whole file.
QImage ReadJpegFile(QFile &AFile, qint64 AMaxBytes, qint64 AMaxPixels, QSize ABox = QSize(),
                    QSize *AFullSize = nullptr) {
  CheckFileSize(AFile, AMaxBytes);
  TJpegDecoded result = DecodeJpegDevice(&AFile, JpegOptions(AMaxPixels, ABox));
  return TakeJpeg(result, AMaxPixels, AFullSize);
}

// The few fields of a BMP header that are checked before Qt's reader sees the file.
struct TBmpHeader {
  bool Valid = false;
  qint64 Width = 0, Height = 0;
  int BitCount = 0;
  bool RunLength = false; // BI_RLE8 or BI_RLE4
  bool Truncated = false;
};

// Reads the header from the device's current position without consuming it. Qt's
// reader refuses sizes over 16384 x 16384 without saying why, so the size is read here
// to give the reason. And Qt's reader stops quietly at the end of a truncated file,
// leaving the rows it did not reach uninitialised; for uncompressed files the header
// says how long the file must be, so a shorter one is caught here.
TBmpHeader PeekBmpHeader(QIODevice &ADevice) {
  TBmpHeader header;
  const QByteArray head = ADevice.peek(34);
  if (head.size() < 26 || !head.startsWith("BM"))
    return header;
  const auto *p = reinterpret_cast<const uchar *>(head.constData());
  const quint32 offBits = qFromLittleEndian<quint32>(p + 10);
  const quint32 infoSize = qFromLittleEndian<quint32>(p + 14);
  int &bitCount = header.BitCount;
  quint32 compression = 0;
  if (infoSize == 12) { // the old OS/2 header
    header.Width = qFromLittleEndian<quint16>(p + 18);
    header.Height = qFromLittleEndian<quint16>(p + 20);
    bitCount = qFromLittleEndian<quint16>(p + 24);
  } else {
    if (head.size() < 34)
      return header;
    header.Width = qFromLittleEndian<qint32>(p + 18);
    header.Height = qAbs(qint64(qFromLittleEndian<qint32>(p + 22))); // negative: stored top down
    bitCount = qFromLittleEndian<quint16>(p + 28);
    compression = qFromLittleEndian<quint32>(p + 30);
  }
  if (header.Width <= 0 || header.Height <= 0)
    return header;
  header.Valid = true;
  header.RunLength = compression == 1 || compression == 2;
  const bool uncompressed = compression == 0 /* BI_RGB */ || compression == 3 /* BI_BITFIELDS */;
  if (uncompressed && bitCount > 0 && bitCount <= 32) {
    // A row takes up to 2^33 bytes and there are up to 2^31 rows: the length the header
    // asks for may be more than 64 bits can count. No file is that long.
    const qint64 stride = (header.Width * bitCount + 31) / 32 * 4;
    const qint64 dataStart = qMax<qint64>(offBits, 14 + qint64(infoSize));
    qint64 dataBytes = 0;
    qint64 fileBytes = 0;
    header.Truncated = qMulOverflow(stride, header.Height, &dataBytes) ||
                       qAddOverflow(dataStart, dataBytes, &fileBytes) || ADevice.size() < fileBytes;
  }
  return header;
}

// Reads a BMP with Qt's reader forced to BMP, whatever the content looks like.
QImage ReadBmp(QIODevice &ADevice, qint64 AMaxPixels, QSize ABox = QSize(), QSize *AFullSize = nullptr) {
  const TBmpHeader header = PeekBmpHeader(ADevice);
  if (header.Valid && header.Width * header.Height > AMaxPixels) {
    const QSize size(int(qMin<qint64>(header.Width, INT_MAX)), int(qMin<qint64>(header.Height, INT_MAX)));
    if (AFullSize)
      *AFullSize = size;
    throw EReason{ReasonTooLarge(size, AMaxPixels)};
  }
  // Qt's run-length decoder goes on with uninitialised bytes when the data ends in the
  // middle of a code. Such files are small (about two bytes a pixel at worst), so they
  // are read whole and padded with zeros: a code cut short gets defined bytes.
  QByteArray padded;
  QBuffer paddedDevice;
  QIODevice *device = &ADevice;
  if (header.RunLength) {
    padded = ADevice.read(qMin<qint64>(ADevice.size(), 2 * AMaxPixels + (1 << 20)));
    padded.append(QByteArray(1024, '\0'));
    paddedDevice.setBuffer(&padded);
    paddedDevice.open(QIODevice::ReadOnly);
    device = &paddedDevice;
  }
  InitPictureLimits();
  QImageReader reader(device, "bmp");
  reader.setAutoDetectImageFormat(false);
  reader.setDecideFormatFromContent(false);
  const QSize size = reader.size();
  if (!header.Valid || !size.isValid() || size.isEmpty())
    throw EReason{ReasonNotBmp()};
  if (AFullSize)
    *AFullSize = size;
  if (qint64(size.width()) * size.height() > AMaxPixels)
    throw EReason{ReasonTooLarge(size, AMaxPixels)};
  if (header.Truncated)
    throw EReason{QStringLiteral("a BMP-fájl csonka, hiányzik a vége.")};
  if (ABox.isValid() && !ABox.isEmpty() && (size.width() > ABox.width() || size.height() > ABox.height()))
    reader.setScaledSize(size.scaled(ABox, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));

  // Qt's reader also leaves pixels alone that run-length data skips or never reaches.
  // It reads into the image it is given when the size and format fit, so it gets one
  // cleared to colour 0 (black or the palette's first colour), in the format it picks
  // for the file's bit depth.
  const QImage::Format format = header.BitCount == 1   ? QImage::Format_Mono
                                : header.BitCount <= 8 ? QImage::Format_Indexed8
                                                       : QImage::Format_RGB32;
  QImage image = format == QImage::Format_RGB32 ? AllocateBitmap(size.width(), size.height()) : QImage(size, format);
  if (image.isNull())
    throw EReason{ReasonOutOfMemory()};
  image.fill(0);
  if (!reader.read(&image)) {
    if (reader.error() == QImageReader::DeviceError)
      throw EReason{ReasonUnreadable()};
    throw EReason{ReasonNotBmp()};
  }
  return ToBitmapFormat(std::move(image));
}

// Reads a picture file of the given format; raises EReason.
QImage ReadPictureFile(const QString &AFileName) {
  QFile file(AFileName);
  OpenForReading(file);
  const TPictureFormat format = FormatOfName(AFileName, true);
  if (format == pfUnknown)
    throw EReason{ReasonUnknownFormat()};
  if (format == pfBmp)
    return ReadBmp(file, MaxPicturePixels);
  return ReadJpegFile(file, MaxJpegFileBytes, MaxPicturePixels);
}

// Writes a file through a temporary one in the same folder, so the target is
// replaced only by a complete file; raises EPlatformError.
void WriteSafely(const QString &AFileName, const std::function<bool(QIODevice &)> &AWrite) {
  const QFileInfo info(AFileName);
  if (info.isDir())
    throw EPlatformError(SaveMessage(AFileName, QStringLiteral("ilyen nevű mappa van már.")));
  const QFileInfo folder(info.absolutePath());
  if (!folder.isDir())
    throw EPlatformError(
        SaveMessage(AFileName, QStringLiteral("a(z) „%1” mappa nem létezik.").arg(Shown(folder.filePath()))));

  // Named in the program's words: the system's own (errorString) are not the player's
  // language.
  auto reasonFor = [&](const QFileDevice &AFile) {
    switch (AFile.error()) {
    case QFileDevice::ResourceError:
      return QStringLiteral("nincs elég hely a lemezen.");
    case QFileDevice::PermissionsError:
    case QFileDevice::OpenError:
      if (info.exists() && !info.isWritable())
        return QStringLiteral("a fájl írásvédett.");
      if (!folder.isWritable())
        return QStringLiteral("a mappába nincs írási jog.");
      return QStringLiteral("a fájl nem hozható létre.");
    case QFileDevice::RenameError:
    case QFileDevice::RemoveError:
    case QFileDevice::CopyError:
      return QStringLiteral("a meglévő fájl nem cserélhető le az újra.");
    default:
      return QStringLiteral("írási hiba történt.");
    }
  };

  QSaveFile file(AFileName);
  if (!file.open(QIODevice::WriteOnly))
    throw EPlatformError(SaveMessage(AFileName, reasonFor(file)));
  bool written;
  try {
    written = AWrite(file);
  } catch (const std::bad_alloc &) {
    file.cancelWriting();
    throw EPlatformError(SaveMessage(AFileName, QStringLiteral("nincs elég memória a mentéshez.")));
  }
  if (!written) {
    const QString reason = reasonFor(file);
    file.cancelWriting();
    throw EPlatformError(SaveMessage(AFileName, reason));
  }
  // Written data may still wait in the file's buffer: a full disk shows when it goes out.
  // commit() would flush it too, but closing the file there forgets why writing failed.
  if (!file.flush()) {
    const QString reason = reasonFor(file);
    file.cancelWriting();
    throw EPlatformError(SaveMessage(AFileName, reason));
  }
  if (!file.commit())
    throw EPlatformError(SaveMessage(AFileName, reasonFor(file)));
}

} // namespace

void TPicture::LoadFromFile(const QString &AFileName) {
  QImage loaded;
  try {
    loaded = ReadPictureFile(AFileName);
  } catch (const EReason &reason) {
    throw EPlatformError(LoadMessage(AFileName, reason.Text));
  } catch (const std::bad_alloc &) {
    throw EPlatformError(LoadMessage(AFileName, ReasonOutOfMemory()));
  }
  FBitmap = std::move(loaded);
}

void TPicture::Assign(const QImage &ABitmap) {
  if (ABitmap.isNull() || ABitmap.format() == QImage::Format_RGB32) {
    FBitmap = ABitmap;
    return;
  }
  QImage converted = ABitmap.convertToFormat(QImage::Format_RGB32);
  if (converted.isNull())
    throw EPlatformError(QStringLiteral("Nincs elég memória egy %1 × %2 képpontos kép átalakításához.")
                             .arg(ABitmap.width())
                             .arg(ABitmap.height()));
  FBitmap = std::move(converted);
}

QImage DecodePictureData(const QByteArray &AData, const QString &AFormat, const QString &AName, qint64 AMaxPixels) {
  try {
    switch (FormatOfName(AFormat, false)) {
    case pfBmp: {
      if (AData.isEmpty())
        throw EReason{ReasonEmpty()};
      QBuffer buffer;
      buffer.setData(AData);
      buffer.open(QIODevice::ReadOnly);
      return ReadBmp(buffer, AMaxPixels);
    }
    case pfJpeg:
      return ReadJpeg(AData, AMaxPixels);
    case pfUnknown:
      break;
    }
    throw EReason{ReasonUnknownFormat()};
  } catch (const EReason &reason) {
    throw EPlatformError(LoadMessage(AName, reason.Text));
  } catch (const std::bad_alloc &) {
    throw EPlatformError(LoadMessage(AName, ReasonOutOfMemory()));
  }
}

bool FileExists(const QString &AFileName) {
  if (AFileName.isEmpty())
    return false;
  const QFileInfo info(AFileName);
  return info.exists() && info.isFile();
}

void SaveBitmapToFile(const QImage &ABitmap, const QString &AFileName) {
  if (ABitmap.isNull())
    throw EPlatformError(SaveMessage(AFileName, ReasonNothingToSave()));
  // Qt's BMP writer stores 32-bit pictures with 24 bits a pixel (and no alpha), so the
  // program's RGB32 bitmaps go in as they are; other formats are made RGB32 first.
  WriteSafely(AFileName, [&](QIODevice &ADevice) {
    QImage image = ABitmap;
    if (image.format() != QImage::Format_RGB32)
      image = image.convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
      throw std::bad_alloc();
    QImageWriter writer(&ADevice, "bmp");
    return writer.write(image);
  });
}

void SaveJpegToFile(const QImage &ABitmap, const QString &AFileName) {
  if (ABitmap.isNull())
    throw EPlatformError(SaveMessage(AFileName, ReasonNothingToSave()));
  // Encoded straight into the file as it is made: no copy of the whole file in memory.
  WriteSafely(AFileName, [&](QIODevice &ADevice) {
    TJpegError error = jeNone;
    if (EncodeJpegToDevice(ABitmap, 90, &ADevice, &error))
      return true;
    QString reason;
    switch (error) {
    case jeWriteFailed:
      return false; // the file says why
    case jeOutOfMemory:
      throw std::bad_alloc();
    case jeTooLarge: // refused before a byte is written
      reason = QStringLiteral("a kép túl nagy a JPEG formátumhoz (legfeljebb %1 × %1 képpont lehet).")
                   .arg(JpegMaxSide());
      break;
    default:
      reason = QStringLiteral("a kép nem alakítható JPEG formátumúvá.");
      break;
    }
    throw EPlatformError(SaveMessage(AFileName, reason));
  });
}

QImage LoadPreview(const QString &AFileName, QSize ABox, QSize *AFullSize) {
  if (AFullSize)
    *AFullSize = QSize();
  try {
    if (!ABox.isValid() || ABox.isEmpty())
      return QImage();
    const TPictureFormat format = FormatOfName(AFileName, true);
    if (format == pfUnknown)
      return QImage();
    QFile file(AFileName);
    OpenForReading(file);
    QSize fullSize;
    QImage image;
    try {
      image = format == pfBmp ? ReadBmp(file, MaxPicturePixels, ABox, &fullSize)
                              : ReadJpegFile(file, MaxPreviewFileBytes, MaxPicturePixels, ABox, &fullSize);
    } catch (...) {
      // The size is worth showing even when the picture is not (too large, say).
      if (AFullSize)
        *AFullSize = fullSize;
      return QImage();
    }
    if (image.width() > ABox.width() || image.height() > ABox.height())
      image = image.scaled(ABox, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (!image.isNull() && image.format() != QImage::Format_RGB32)
      image = image.convertToFormat(QImage::Format_RGB32);
    if (AFullSize && !image.isNull())
      *AFullSize = fullSize;
    return image;
  } catch (...) {
    return QImage();
  }
}

// The JPEG codec: decoding into and encoding from the program's bitmaps, in memory, via libjpeg.
#pragma once

#include "platform/pictures/Bitmaps.h"

#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QSize>
#include <QString>
#include <QtGlobal>

// Why a decode or an encode failed; Pictures.cpp words it for the player.
enum TJpegError {
  jeNone,
  jeEmpty,        // no bytes at all
  jeNotJpeg,      // the stream does not begin as a JPEG stream does: some other kind of file
  jeTruncated,    // the data ends before the picture's own data begins
  jeNoImage,      // a JPEG stream without the picture's data (its tables, its header only)
  jeUnsupported,  // a kind of JPEG that is not decoded (TJpegDecoded::Kind says which)
  jeDamaged,      // a JPEG stream whose structure or tables libjpeg cannot make sense of
  jeZeroSize,     // the header claims no pixels
  jeTooLarge,     // more pixels than the cap allows, or wider/higher than JPEG allows
  jeTooManyScans, // a progressive stream with more scans than the cap allows
  jeOutOfMemory,  // libjpeg or the bitmap could not get the memory
  jeReadFailed,   // the device failed to give its bytes
  jeFailed,       // encoding failed for another reason (Detail says which)
  jeWriteFailed,  // the device refused the encoded bytes
};

// What kind of JPEG a stream refused with jeUnsupported is; one of these is set.
struct TJpegKind {
  int Precision = 0;       // bits a sample, when not the 8 that are decoded (12-bit files)
  int FrameMarker = 0;     // the frame header's marker, for a coding process that is not
                           // decoded: lossless (C3, C7, CB, CF), hierarchical (C5 to C7, CD
                           // to CF), arithmetic coded (C9 to CF), or JPEG's reserved C8
  bool Arithmetic = false; // arithmetic coding, where libjpeg was built without it
  int Components = 0;      // colour components without a colour space that turns into RGB
};

struct TJpegDecodeOptions {
  // Area of the largest picture that gets decoded, checked on the header before
  // anything is allocated.
  qint64 MaxPixels = MaxPicturePixels;
  // Progressive streams with more scans than this are refused: crafted files with
  // thousands of scans would otherwise take minutes. 0: no limit.
  int MaxScans = 100;
  // Empty: full size. Otherwise libjpeg's own scaling picks the strongest reduction
  // (1/2, 1/4 or 1/8) whose result still covers the picture fitted into this box.
  QSize Box;
};

struct TJpegDecoded {
  QImage Image;     // QImage::Format_RGB32; null on failure
  QSize FullSize;   // from the header, whenever the header could be read (and for jeTooLarge
                    // whenever it gave the size)
  TJpegError Error = jeNone;
  TJpegKind Kind;   // for jeUnsupported
  QString Detail;   // libjpeg's own (English) message for the failure, for a developer's
                    // eyes (a test's diagnostics); never shown to the player
  int Warnings = 0; // corrupt or truncated data that libjpeg got over
  bool Ok() const { return Error == jeNone; }
};

// Decodes a whole JPEG stream: grayscale, YCbCr, RGB, CMYK and YCCK (Adobe's inverted
// CMYK too), baseline and progressive. Never raises, never exits. Data that libjpeg gets
// over with a warning (a truncated file, a corrupt stretch) decodes, the missing part grey.
TJpegDecoded DecodeJpeg(const char *AData, qsizetype ASize, const TJpegDecodeOptions &AOptions = {});
inline TJpegDecoded DecodeJpeg(const QByteArray &AData, const TJpegDecodeOptions &AOptions = {}) {
  return DecodeJpeg(AData.constData(), AData.size(), AOptions);
}
// The same from an open device (a file), read from its current position as libjpeg
// consumes it, 64 KB at a time, so no copy of the whole file is held beside the picture.
TJpegDecoded DecodeJpegDevice(QIODevice *ADevice, const TJpegDecodeOptions &AOptions = {});

// Encodes a bitmap (any format; Format_RGB32 is read without a copy) as a sequential
// colour JPEG: 3 RGB components, libjpeg's defaults, the given quality with baseline
// tables forced. Returns false with AError (and ADetail) set on failure; never raises.
// The same written to ADevice as it is made (64 KB at a time), so no copy of the whole
// file is held in memory; jeWriteFailed when the device takes less than it is given.
bool EncodeJpegToDevice(const QImage &ABitmap, int AQuality, QIODevice *ADevice, TJpegError *AError = nullptr,
                        QString *ADetail = nullptr);
bool EncodeJpeg(const QImage &ABitmap, int AQuality, QByteArray *AOut, TJpegError *AError = nullptr,
                QString *ADetail = nullptr);
// The longest side a JPEG file can have (libjpeg's limit); a wider or higher bitmap is
// refused with jeTooLarge before anything is written.
int JpegMaxSide();

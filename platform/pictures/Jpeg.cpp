// The JPEG codec: libjpeg called directly, decoding straight into RGB32 bitmaps.
#include "platform/pictures/Jpeg.h"

#include "platform/pictures/Exif.h"

#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <jpeglib.h>
// After jpeglib.h: the message codes (JERR_OUT_OF_MEMORY and so on).
#include <jerror.h>

// libjpeg reports errors through error_exit, which must not return. Ours formats the
// message and longjmps back to the libjpeg-calling function that armed the jump. C++
// exceptions must not cross libjpeg's C frames, and longjmp must not skip C++
// destructors, so each function below that calls setjmp holds only plain data and
// pointers, and the C++ side (QImage, QByteArray) lives in the callers.

namespace {

struct TErrorManager {
  jpeg_error_mgr Pub; // first, so libjpeg's pointer to it is a pointer to the whole
  jmp_buf Jump;
  int Code;           // libjpeg's message code of the failure
  int Parameter;      // its first number (the precision, the frame marker...)
  bool EndedEarly;    // the data ran out and libjpeg went on with a made-up end marker
  bool TooManyScans;  // set by the progress monitor
  bool ReadFailed;    // set by the device source
  char Message[JMSG_LENGTH_MAX];
};

struct TProgress {
  jpeg_progress_mgr Pub; // first, as above
  int MaxScans;
};

[[noreturn]] void ErrorExit(j_common_ptr AInfo) {
  auto *err = reinterpret_cast<TErrorManager *>(AInfo->err);
  err->Code = AInfo->err->msg_code;
  err->Parameter = AInfo->err->msg_parm.i[0];
  (*AInfo->err->format_message)(AInfo, err->Message);
  longjmp(err->Jump, 1);
}

// Nothing goes to stderr; warnings are counted (num_warnings), and the end of the data
// noted, as a failure after it comes of the missing rest.
void EmitMessage(j_common_ptr AInfo, int ALevel) {
  if (ALevel >= 0)
    return; // trace messages
  auto *err = reinterpret_cast<TErrorManager *>(AInfo->err);
  if (AInfo->err->msg_code == JWRN_JPEG_EOF)
    err->EndedEarly = true;
  ++AInfo->err->num_warnings;
}
void OutputMessage(j_common_ptr) {}

// Called between chunks of input while a progressive file is absorbed.
void ProgressMonitor(j_common_ptr AInfo) {
  if (!AInfo->is_decompressor)
    return;
  auto *progress = reinterpret_cast<TProgress *>(AInfo->progress);
  auto *decompress = reinterpret_cast<j_decompress_ptr>(AInfo);
  if (progress->MaxScans > 0 && decompress->input_scan_number > progress->MaxScans) {
    auto *err = reinterpret_cast<TErrorManager *>(AInfo->err);
    err->TooManyScans = true;
    std::snprintf(err->Message, sizeof err->Message, "More than %d scans", progress->MaxScans);
    longjmp(err->Jump, 1);
  }
}

void InitErrorManager(TErrorManager *AErr) {
  jpeg_std_error(&AErr->Pub);
  AErr->Pub.error_exit = ErrorExit;
  AErr->Pub.emit_message = EmitMessage;
  AErr->Pub.output_message = OutputMessage;
  AErr->Code = 0;
  AErr->Parameter = 0;
  AErr->EndedEarly = false;
  AErr->TooManyScans = false;
  AErr->ReadFailed = false;
  AErr->Message[0] = '\0';
}

// ---- Decoding -------------------------------------------------------------------------

// A source that takes the stream from a device through a plain callback, 64 KB at a time;
// plain data, as it lives across setjmp. Like libjpeg's own file source, a stream that
// ends early ends in a made-up end marker with a warning.
struct TDeviceSource {
  jpeg_source_mgr Pub; // first, so libjpeg's pointer to it is a pointer to the whole
  bool (*Read)(void *AContext, unsigned char *AData, size_t ASize, size_t *AGot);
  void *Context;
  bool StartOfStream;
  unsigned char Buffer[1 << 16];
};

void InitDeviceSource(j_decompress_ptr AInfo) {
  reinterpret_cast<TDeviceSource *>(AInfo->src)->StartOfStream = true;
}

boolean FillDeviceSource(j_decompress_ptr AInfo) {
  auto *source = reinterpret_cast<TDeviceSource *>(AInfo->src);
  size_t got = 0;
  if (!source->Read(source->Context, source->Buffer, sizeof source->Buffer, &got)) {
    reinterpret_cast<TErrorManager *>(AInfo->err)->ReadFailed = true;
    ERREXIT(AInfo, JERR_FILE_READ);
  }
  if (got == 0) {
    if (source->StartOfStream)
      ERREXIT(AInfo, JERR_INPUT_EMPTY);
    WARNMS(AInfo, JWRN_JPEG_EOF);
    source->Buffer[0] = 0xFF;
    source->Buffer[1] = JPEG_EOI;
    got = 2;
  }
  source->Pub.next_input_byte = source->Buffer;
  source->Pub.bytes_in_buffer = got;
  source->StartOfStream = false;
  return TRUE;
}

void SkipDeviceSource(j_decompress_ptr AInfo, long ACount) {
  auto *source = reinterpret_cast<TDeviceSource *>(AInfo->src);
  if (ACount <= 0)
    return;
  while (size_t(ACount) > source->Pub.bytes_in_buffer) {
    ACount -= long(source->Pub.bytes_in_buffer);
    FillDeviceSource(AInfo); // never false: the end gives a made-up end marker
  }
  source->Pub.next_input_byte += ACount;
  source->Pub.bytes_in_buffer -= size_t(ACount);
}

void TermDeviceSource(j_decompress_ptr) {}

// Reads from a QIODevice; no exception may leave it, as libjpeg's frames are below.
bool ReadFromDevice(void *ADevice, unsigned char *AData, size_t ASize, size_t *AGot) {
  try {
    const qint64 got = static_cast<QIODevice *>(ADevice)->read(reinterpret_cast<char *>(AData), qint64(ASize));
    if (got < 0)
      return false;
    *AGot = size_t(got);
    return true;
  } catch (...) {
    return false;
  }
}

// Where a decode stands; plain data only (it lives across setjmp).
struct TDecodeState {
  jpeg_decompress_struct Info;
  TErrorManager Err;
  TProgress Progress;
  bool Created;
  bool Cmyk;      // decoded as CMYK, to be turned into RGB by us
  bool Inverted;  // Adobe's CMYK: 0 means full ink
  int FullWidth;  // from the header; 0 until it is read
  int FullHeight;
  int Orientation; // EXIF orientation, 1 to 8 (1 without a tag)
};

enum TStep { stOk, stFailed, stTooLarge };

// The orientation that the first EXIF block among the saved APP1 markers gives.
int SavedOrientation(const jpeg_decompress_struct &AInfo) {
  for (jpeg_saved_marker_ptr marker = AInfo.marker_list; marker; marker = marker->next)
    if (marker->marker == JPEG_APP0 + 1 && marker->data_length >= 6 && std::memcmp(marker->data, "Exif", 5) == 0)
      return ExifOrientation(marker->data, marker->data_length);
  return 1;
}

// The denominator (1, 2, 4 or 8) of the strongest reduction that still covers the
// picture fitted into the box: the fitting factor is min(box/size) over the two sides,
// and 1/denom covers it when, on at least one side, size/denom >= box.
unsigned ScaleDenominator(long AWidth, long AHeight, long ABoxWidth, long ABoxHeight) {
  if (ABoxWidth <= 0 || ABoxHeight <= 0)
    return 1;
  for (unsigned denom = 8; denom > 1; denom /= 2)
    if (AWidth >= long(denom) * ABoxWidth || AHeight >= long(denom) * ABoxHeight)
      return denom;
  return 1;
}

// Reads the header, checks the size, sets up the output and starts decompressing
// (which absorbs every scan of a progressive file).
TStep StartDecode(TDecodeState *AState, const unsigned char *AData, unsigned long ASize, TDeviceSource *ASource,
                  const TJpegDecodeOptions *AOptions) {
  InitErrorManager(&AState->Err);
  AState->Info.err = &AState->Err.Pub;
  AState->Orientation = 1;
  if (setjmp(AState->Err.Jump))
    return stFailed;

  jpeg_create_decompress(&AState->Info);
  AState->Created = true;
  AState->Progress.Pub.progress_monitor = ProgressMonitor;
  AState->Progress.MaxScans = AOptions->MaxScans;
  AState->Info.progress = &AState->Progress.Pub;
  if (ASource)
    AState->Info.src = &ASource->Pub;
  else
    jpeg_mem_src(&AState->Info, AData, ASize);
  jpeg_save_markers(&AState->Info, JPEG_APP0 + 1, 0xFFFF); // EXIF lives in APP1
  jpeg_read_header(&AState->Info, TRUE);
  AState->Orientation = SavedOrientation(AState->Info);

  AState->FullWidth = int(AState->Info.image_width);
  AState->FullHeight = int(AState->Info.image_height);
  if (qint64(AState->FullWidth) * AState->FullHeight > AOptions->MaxPixels)
    return stTooLarge;

  switch (AState->Info.jpeg_color_space) {
  case JCS_CMYK:
  case JCS_YCCK:
    AState->Info.out_color_space = JCS_CMYK;
    AState->Cmyk = true;
    AState->Inverted = AState->Info.saw_Adobe_marker;
    break;
  default:
    // Grayscale, YCbCr and RGB go straight into the bitmap's byte order; the fourth
    // byte comes out as 0xFF.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    AState->Info.out_color_space = JCS_EXT_BGRA;
#else
    AState->Info.out_color_space = JCS_EXT_ARGB;
#endif
    break;
  }
  AState->Info.scale_num = 1;
  // The box holds the upright picture; a photo stored on its side meets it turned.
  const bool turned = OrientationSwapsSides(AState->Orientation);
  AState->Info.scale_denom =
      ScaleDenominator(AState->FullWidth, AState->FullHeight, turned ? AOptions->Box.height() : AOptions->Box.width(),
                       turned ? AOptions->Box.width() : AOptions->Box.height());
  jpeg_start_decompress(&AState->Info);
  return stOk;
}

// Rows read a time; 64 rows give each upright row 256 contiguous bytes per strip when
// a quarter turn scatters them, which keeps the page walks down.
constexpr unsigned StripRows = 64;

// Where the stored picture's rows land in the upright bitmap, for orientation 2 to 8.
// Stored pixel (x, y) of a W x H picture goes to:
//   2 (W-1-x, y)   3 (W-1-x, H-1-y)   4 (x, H-1-y)
//   5 (y, x)       6 (H-1-y, x)       7 (H-1-y, W-1-x)   8 (y, W-1-x)
// ABits is the upright bitmap (H x W for 5 to 8); AStrip holds ACount stored rows from
// AFirstRow on, AWidth pixels each.
void ScatterStrip(const quint32 *AStrip, unsigned AWidth, unsigned AHeight, unsigned AFirstRow, unsigned ACount,
                  int AOrientation, unsigned char *ABits, qsizetype ABytesPerLine) {
  const bool flipX = AOrientation == 2 || AOrientation == 3 || AOrientation == 7 || AOrientation == 8;
  const bool flipY = AOrientation == 3 || AOrientation == 4 || AOrientation == 6 || AOrientation == 7;
  if (AOrientation <= 4) {
    for (unsigned r = 0; r < ACount; ++r) {
      const unsigned y = AFirstRow + r;
      const quint32 *in = AStrip + qsizetype(r) * AWidth;
      auto *out = reinterpret_cast<quint32 *>(ABits + qsizetype(flipY ? AHeight - 1 - y : y) * ABytesPerLine);
      if (flipX)
        for (unsigned x = 0; x < AWidth; ++x)
          out[AWidth - 1 - x] = in[x];
      else
        std::memcpy(out, in, size_t(AWidth) * 4);
    }
    return;
  }
  // A quarter turn: stored row y becomes upright column (flipY ? H-1-y : y), stored
  // column x upright row (flipX ? W-1-x : x). Blocks of 16 columns by the strip's rows,
  // so the strip's cache lines are read once and each upright row gets its run of
  // neighbouring pixels in one go.
  const qsizetype firstColumn = flipY ? qsizetype(AHeight) - 1 - AFirstRow : AFirstRow;
  const qsizetype step = flipY ? -1 : 1;
  constexpr unsigned block = 16;
  for (unsigned x0 = 0; x0 < AWidth; x0 += block) {
    const unsigned x1 = AWidth - x0 < block ? AWidth : x0 + block;
    for (unsigned x = x0; x < x1; ++x) {
      auto *out = reinterpret_cast<quint32 *>(ABits + qsizetype(flipX ? AWidth - 1 - x : x) * ABytesPerLine) +
                  firstColumn;
      const quint32 *in = AStrip + x;
      for (unsigned r = 0; r < ACount; ++r, in += AWidth, out += step)
        *out = *in;
    }
  }
}

// Reads every scanline into the bitmap's memory (4 bytes a pixel either way). A photo
// that is not stored upright goes through AStrip (StripRows rows of the stored width, plain
// memory owned by the caller) and is scattered into the upright bitmap from there.
TStep ReadPixels(TDecodeState *AState, unsigned char *ABits, qsizetype ABytesPerLine, quint32 *AStrip) {
  if (setjmp(AState->Err.Jump))
    return stFailed;
  const unsigned width = AState->Info.output_width;
  const unsigned height = AState->Info.output_height;
  const int orientation = AState->Orientation;
  while (AState->Info.output_scanline < height) {
    const unsigned first = AState->Info.output_scanline;
    JSAMPROW rows[StripRows];
    unsigned count = 0;
    for (; count < StripRows && first + count < height; ++count)
      rows[count] = orientation == 1 ? ABits + qsizetype(first + count) * ABytesPerLine
                                     : reinterpret_cast<unsigned char *>(AStrip + qsizetype(count) * width);
    // libjpeg hands out at most one row group (up to 16 rows) a call.
    unsigned got = 0;
    while (got < count) {
      const unsigned more = jpeg_read_scanlines(&AState->Info, rows + got, count - got);
      if (more == 0)
        return stFailed; // cannot happen: a short file ends in a made-up end marker; never loop forever
      got += more;
    }
    if (orientation != 1)
      ScatterStrip(AStrip, width, height, first, got, orientation, ABits, ABytesPerLine);
  }
  // jpeg_finish_decompress is left out on purpose: every pixel is in, and whatever
  // follows the last scan is of no interest.
  return stOk;
}

void EndDecode(TDecodeState *AState) {
  if (!AState->Created)
    return;
  if (setjmp(AState->Err.Jump))
    return; // jpeg_destroy never fails; this only keeps a stale jump impossible
  jpeg_destroy_decompress(&AState->Info);
  AState->Created = false;
}

// CMYK (4 bytes a pixel, in place) to RGB32. Adobe's files store the inks inverted
// (255 = no ink), so there R = C·K/255; plain files store ink amounts.
void CmykToRgb(QImage &AImage, bool AInverted) {
  for (int y = 0; y < AImage.height(); ++y) {
    uchar *line = AImage.scanLine(y);
    auto *out = reinterpret_cast<QRgb *>(line);
    for (int x = 0; x < AImage.width(); ++x) {
      int c = line[4 * x], m = line[4 * x + 1], yellow = line[4 * x + 2], k = line[4 * x + 3];
      if (!AInverted) {
        c = 255 - c;
        m = 255 - m;
        yellow = 255 - yellow;
        k = 255 - k;
      }
      out[x] = qRgb((c * k + 127) / 255, (m * k + 127) / 255, (yellow * k + 127) / 255);
    }
  }
}

// Why a decode failed, from libjpeg's message code; AKind gets what kind of JPEG it is
// where that is the reason.
TJpegError ErrorFromCode(const TErrorManager &AErr, const jpeg_decompress_struct &AInfo, TJpegKind *AKind) {
  if (AErr.TooManyScans)
    return jeTooManyScans;
  if (AErr.ReadFailed)
    return jeReadFailed;
  switch (AErr.Code) {
  case JERR_OUT_OF_MEMORY:
    return jeOutOfMemory;
  case JERR_EMPTY_IMAGE:
    return jeZeroSize;
  case JERR_IMAGE_TOO_BIG:
  case JERR_WIDTH_OVERFLOW:
    return jeTooLarge;
  case JERR_INPUT_EMPTY:
    return jeEmpty;
  case JERR_NO_SOI:
    return jeNotJpeg;
  case JERR_INPUT_EOF:
    return jeTruncated;
  case JERR_BAD_PRECISION:
    AKind->Precision = AErr.Parameter;
    return jeUnsupported;
  case JERR_SOF_UNSUPPORTED:
    AKind->FrameMarker = AErr.Parameter;
    return jeUnsupported;
  case JERR_ARITH_NOTIMPL:
    AKind->Arithmetic = true;
    return jeUnsupported;
  case JERR_CONVERSION_NOTIMPL:
    AKind->Components = AInfo.num_components;
    return jeUnsupported;
  default:
    // Past the end of the data, libjpeg reads a made-up end marker where the rest should
    // be: whatever it then finds wrong is the missing rest.
    if (AErr.EndedEarly)
      return jeTruncated;
    if (AErr.Code == JERR_NO_IMAGE || AErr.Code == JERR_SOF_NO_SOS)
      return jeNoImage;
    return jeDamaged;
  }
}

// ---- Encoding -------------------------------------------------------------------------

struct TEncodeState {
  jpeg_compress_struct Info;
  TErrorManager Err;
  bool Created;
  unsigned char *Out; // malloc'd by jpeg_mem_dest; freed by the caller
  unsigned long OutSize;
};

// A destination that hands the compressed bytes on through a plain callback as each
// 64 KB are made; plain data, as it lives across setjmp.
struct TStreamDest {
  jpeg_destination_mgr Pub; // first, so libjpeg's pointer to it is a pointer to the whole
  bool (*Write)(void *AContext, const unsigned char *AData, size_t ASize);
  void *Context;
  unsigned char Buffer[1 << 16];
};

void InitStreamDest(j_compress_ptr AInfo) {
  auto *dest = reinterpret_cast<TStreamDest *>(AInfo->dest);
  dest->Pub.next_output_byte = dest->Buffer;
  dest->Pub.free_in_buffer = sizeof dest->Buffer;
}

// libjpeg calls this with the whole buffer full, whatever next_output_byte says.
boolean EmptyStreamDest(j_compress_ptr AInfo) {
  auto *dest = reinterpret_cast<TStreamDest *>(AInfo->dest);
  if (!dest->Write(dest->Context, dest->Buffer, sizeof dest->Buffer))
    ERREXIT(AInfo, JERR_FILE_WRITE);
  InitStreamDest(AInfo);
  return TRUE;
}

void TermStreamDest(j_compress_ptr AInfo) {
  auto *dest = reinterpret_cast<TStreamDest *>(AInfo->dest);
  const size_t size = sizeof dest->Buffer - dest->Pub.free_in_buffer;
  if (size > 0 && !dest->Write(dest->Context, dest->Buffer, size))
    ERREXIT(AInfo, JERR_FILE_WRITE);
}

// Writes to a QIODevice; no exception may leave it, as libjpeg's frames are below.
bool WriteToDevice(void *ADevice, const unsigned char *AData, size_t ASize) {
  try {
    return static_cast<QIODevice *>(ADevice)->write(reinterpret_cast<const char *>(AData), qint64(ASize)) ==
           qint64(ASize);
  } catch (...) {
    return false;
  }
}

// Compresses RGB32 rows, turning each into RGB in ARow (3 bytes a pixel) on the way, into
// ADest or (none given) a buffer in memory.
bool RunEncode(TEncodeState *AState, const uchar *ABits, qsizetype ABytesPerLine, int AWidth, int AHeight,
               int AQuality, unsigned char *ARow, jpeg_destination_mgr *ADest) {
  InitErrorManager(&AState->Err);
  AState->Info.err = &AState->Err.Pub;
  if (setjmp(AState->Err.Jump))
    return false;

  jpeg_create_compress(&AState->Info);
  AState->Created = true;
  if (ADest)
    AState->Info.dest = ADest;
  else
    jpeg_mem_dest(&AState->Info, &AState->Out, &AState->OutSize);
  AState->Info.image_width = JDIMENSION(AWidth);
  AState->Info.image_height = JDIMENSION(AHeight);
  AState->Info.input_components = 3;
  AState->Info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&AState->Info);
  jpeg_set_quality(&AState->Info, AQuality, TRUE);
  jpeg_start_compress(&AState->Info, TRUE);
  while (AState->Info.next_scanline < AState->Info.image_height) {
    const auto *in = reinterpret_cast<const QRgb *>(ABits + qsizetype(AState->Info.next_scanline) * ABytesPerLine);
    unsigned char *out = ARow;
    for (int x = 0; x < AWidth; ++x, out += 3) {
      const QRgb pixel = in[x];
      out[0] = uchar(qRed(pixel));
      out[1] = uchar(qGreen(pixel));
      out[2] = uchar(qBlue(pixel));
    }
    JSAMPROW row = ARow;
    jpeg_write_scanlines(&AState->Info, &row, 1);
  }
  jpeg_finish_compress(&AState->Info);
  return true;
}

void EndEncode(TEncodeState *AState) {
  if (AState->Created) {
    if (!setjmp(AState->Err.Jump))
      jpeg_destroy_compress(&AState->Info);
    AState->Created = false;
  }
  std::free(AState->Out);
  AState->Out = nullptr;
}

} // namespace

namespace {
TJpegDecoded Decode(const unsigned char *AData, unsigned long ASize, TDeviceSource *ASource,
                    const TJpegDecodeOptions &AOptions) {
  TJpegDecoded result;
  TDecodeState state{};
  TStep step = StartDecode(&state, AData, ASize, ASource, &AOptions);
  if (state.FullWidth > 0 && state.FullHeight > 0) {
    result.FullSize = QSize(state.FullWidth, state.FullHeight);
    if (OrientationSwapsSides(state.Orientation))
      result.FullSize.transpose(); // the upright picture's size
  }

  QImage image;
  quint32 *strip = nullptr; // plain memory: ReadPixels may longjmp over its own frame
  if (step == stOk) {
    // The bitmap has the upright layout from the start: a photo stored on its side is
    // turned strip by strip as it is read, so no second bitmap is ever needed.
    const int width = int(state.Info.output_width), height = int(state.Info.output_height);
    if (OrientationSwapsSides(state.Orientation))
      image = AllocateBitmap(height, width);
    else
      image = AllocateBitmap(width, height);
    if (state.Orientation != 1 && !image.isNull())
      strip = static_cast<quint32 *>(std::malloc(size_t(width) * StripRows * sizeof(quint32)));
    if (image.isNull() || (state.Orientation != 1 && !strip))
      result.Error = jeOutOfMemory;
    else
      step = ReadPixels(&state, image.bits(), image.bytesPerLine(), strip);
    std::free(strip);
  }
  result.Warnings = int(state.Err.Pub.num_warnings);
  if (step == stTooLarge)
    result.Error = jeTooLarge;
  else if (step == stFailed) {
    result.Error = ErrorFromCode(state.Err, state.Info, &result.Kind);
    result.Detail = QString::fromLatin1(state.Err.Message);
    // libjpeg refuses sides over its limit while it reads the header: the size is known.
    if (result.Error == jeTooLarge && !result.FullSize.isValid() && state.Info.image_width > 0 &&
        state.Info.image_height > 0)
      result.FullSize = QSize(int(state.Info.image_width), int(state.Info.image_height));
  }
  const bool cmyk = state.Cmyk, inverted = state.Inverted;
  EndDecode(&state);

  if (result.Error == jeNone) {
    if (cmyk)
      CmykToRgb(image, inverted); // per pixel, so the turned layout does not matter
    result.Image = std::move(image);
  }
  return result;
}
} // namespace

TJpegDecoded DecodeJpeg(const char *AData, qsizetype ASize, const TJpegDecodeOptions &AOptions) {
  if (!AData || ASize <= 0) {
    TJpegDecoded result;
    result.Error = jeEmpty;
    return result;
  }
  if (quint64(ASize) > ULONG_MAX) {
    TJpegDecoded result;
    result.Error = jeTooLarge;
    return result;
  }
  return Decode(reinterpret_cast<const unsigned char *>(AData), static_cast<unsigned long>(ASize), nullptr,
                AOptions);
}

TJpegDecoded DecodeJpegDevice(QIODevice *ADevice, const TJpegDecodeOptions &AOptions) {
  if (!ADevice) {
    TJpegDecoded result;
    result.Error = jeEmpty;
    return result;
  }
  std::unique_ptr<TDeviceSource> source;
  try {
    source = std::make_unique<TDeviceSource>();
  } catch (const std::bad_alloc &) {
    TJpegDecoded result;
    result.Error = jeOutOfMemory;
    return result;
  }
  source->Pub.init_source = InitDeviceSource;
  source->Pub.fill_input_buffer = FillDeviceSource;
  source->Pub.skip_input_data = SkipDeviceSource;
  source->Pub.resync_to_restart = jpeg_resync_to_restart;
  source->Pub.term_source = TermDeviceSource;
  source->Pub.bytes_in_buffer = 0;
  source->Pub.next_input_byte = nullptr;
  source->Read = ReadFromDevice;
  source->Context = ADevice;
  return Decode(nullptr, 0, source.get(), AOptions);
}

namespace {
// Encodes into ADevice when given, else into AOut.
bool Encode(const QImage &ABitmap, int AQuality, QIODevice *ADevice, QByteArray *AOut, TJpegError *AError,
            QString *ADetail) {
  auto fail = [&](TJpegError AWhy, const QString &ADetailText) {
    if (AError)
      *AError = AWhy;
    if (ADetail)
      *ADetail = ADetailText;
    return false;
  };
  if (AError)
    *AError = jeNone;
  if (ADetail)
    ADetail->clear();
  if (ABitmap.isNull())
    return fail(jeZeroSize, QString());
  if (ABitmap.width() > JPEG_MAX_DIMENSION || ABitmap.height() > JPEG_MAX_DIMENSION)
    return fail(jeTooLarge, QString());

  try {
    QImage source = ABitmap;
    if (source.format() != QImage::Format_RGB32 && source.format() != QImage::Format_ARGB32)
      source = source.convertToFormat(QImage::Format_RGB32);
    if (source.isNull())
      return fail(jeOutOfMemory, QString());
    std::vector<unsigned char> row(size_t(source.width()) * 3);
    std::unique_ptr<TStreamDest> stream;
    if (ADevice) {
      stream = std::make_unique<TStreamDest>();
      stream->Pub.init_destination = InitStreamDest;
      stream->Pub.empty_output_buffer = EmptyStreamDest;
      stream->Pub.term_destination = TermStreamDest;
      stream->Write = WriteToDevice;
      stream->Context = ADevice;
    }

    TEncodeState state{};
    const bool ok = RunEncode(&state, source.constBits(), source.bytesPerLine(), source.width(), source.height(),
                              AQuality, row.data(), stream ? &stream->Pub : nullptr);
    if (!ok) {
      const TJpegError why = state.Err.Code == JERR_OUT_OF_MEMORY ? jeOutOfMemory
                             : state.Err.Code == JERR_FILE_WRITE  ? jeWriteFailed
                                                                  : jeFailed;
      const QString detail = QString::fromLatin1(state.Err.Message);
      EndEncode(&state);
      return fail(why, detail);
    }
    if (ADevice) {
      EndEncode(&state);
      return true;
    }
    // The copy may fail for want of memory: free libjpeg's buffer either way.
    QByteArray encoded;
    try {
      encoded = QByteArray(reinterpret_cast<const char *>(state.Out), qsizetype(state.OutSize));
    } catch (const std::bad_alloc &) {
      EndEncode(&state);
      return fail(jeOutOfMemory, QString());
    }
    EndEncode(&state);
    *AOut = std::move(encoded);
    return true;
  } catch (const std::bad_alloc &) {
    return fail(jeOutOfMemory, QString());
  }
}
} // namespace

int JpegMaxSide() { return JPEG_MAX_DIMENSION; }

bool EncodeJpeg(const QImage &ABitmap, int AQuality, QByteArray *AOut, TJpegError *AError, QString *ADetail) {
  return Encode(ABitmap, AQuality, nullptr, AOut, AError, ADetail);
}

bool EncodeJpegToDevice(const QImage &ABitmap, int AQuality, QIODevice *ADevice, TJpegError *AError,
                        QString *ADetail) {
  return Encode(ABitmap, AQuality, ADevice, nullptr, AError, ADetail);
}

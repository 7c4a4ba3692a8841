// Tests for pictures: decoding every kind of JPEG, BMP and JPEG writing, previews, and
// refusing damaged, hostile and unreadable files without crashing.
#include "platform/Errors.h"
#include "platform/pictures/Graphics.h"
#include "platform/pictures/Jpeg.h"
#include "platform/pictures/Pictures.h"
#include "platform/pictures/PlayersFiles.h"
#include "tests/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <jpeglib.h>

namespace {

// ---- Test JPEGs written with libjpeg directly -------------------------------------------

struct TJpegRecipe {
  // The defaults describe a small baseline colour picture: 32 x 32 pixels, handed over as RGB and
  // stored as YCbCr. A test changes just the fields it is about. In and Components must agree,
  // since libjpeg takes Components bytes a pixel and reads them as In says.
  int Width = 32;
  int Height = 32;
  int Components = 3;
  J_COLOR_SPACE In = JCS_RGB;
  J_COLOR_SPACE File = JCS_YCbCr;
  bool AdobeMarker = true; // libjpeg writes one for RGB, CMYK and YCCK files
  bool Progressive = false;
  bool Arithmetic = false;
  const jpeg_scan_info *Scans = nullptr;
  int ScanCount = 0;
  int Quality = 95;
};

// Pub has to stay the first member: libjpeg knows just the jpeg_error_mgr, and TestJpegErrorExit
// casts that pointer back to the whole struct to reach Jump.
struct TTestJpegError {
  jpeg_error_mgr Pub;
  jmp_buf Jump;
};

// libjpeg does not expect this handler to return, and its default one ends the program. The jump
// lands in the setjmp of CompressSamples, which then reports the failure as false.
void TestJpegErrorExit(j_common_ptr AInfo) { longjmp(reinterpret_cast<TTestJpegError *>(AInfo->err)->Jump, 1); }

// Takes plain pointers and holds no C++ object with a destructor, because longjmp leaves this
// frame without unwinding it. The containers live in EncodeSamples, outside the jump.
bool CompressSamples(const TJpegRecipe *ARecipe, const unsigned char *ASamples, unsigned char **AOut,
                     unsigned long *AOutSize) {
  jpeg_compress_struct info;
  TTestJpegError err;
  // The error manager goes in before jpeg_create_compress, since creating the object can already
  // report an error through it. jpeg_std_error fills in the defaults first, so error_exit is
  // replaced after it.
  info.err = jpeg_std_error(&err.Pub);
  err.Pub.error_exit = TestJpegErrorExit;
  // setjmp returns 0 when it is set up and 1 when TestJpegErrorExit jumps back, so this branch
  // runs after a libjpeg error.
  if (setjmp(err.Jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, AOut, AOutSize);
  info.image_width = JDIMENSION(ARecipe->Width);
  info.image_height = JDIMENSION(ARecipe->Height);
  info.input_components = ARecipe->Components;
  info.in_color_space = ARecipe->In;
  // Needs input_components and in_color_space to be set already. It also resets quality, scans,
  // coding and the stored colour space, so everything the recipe asks for comes after it.
  jpeg_set_defaults(&info);
  jpeg_set_colorspace(&info, ARecipe->File);
  // Has to follow jpeg_set_colorspace, which sets this flag itself according to the stored colour
  // space.
  if (!ARecipe->AdobeMarker)
    info.write_Adobe_marker = FALSE;
  // TRUE limits the quantisation values to 255, which baseline files need as their entries are 8
  // bits wide.
  jpeg_set_quality(&info, ARecipe->Quality, TRUE);
  // Builds its scan script from the components and the stored colour space, so both must be
  // settled by now.
  if (ARecipe->Progressive)
    jpeg_simple_progression(&info);
  // An explicit script replaces whatever script was chosen above. libjpeg keeps the pointer and
  // reads it while compressing, so the array has to live until the end of this call.
  if (ARecipe->Scans) {
    info.scan_info = ARecipe->Scans;
    info.num_scans = ARecipe->ScanCount;
  }
  info.arith_code = ARecipe->Arithmetic ? TRUE : FALSE;
  jpeg_start_compress(&info, TRUE);
  // Rows follow each other without padding: 32 pixels of 3 components are 96 bytes, so row 2
  // starts at byte 192.
  const size_t stride = size_t(ARecipe->Width) * size_t(ARecipe->Components);
  while (info.next_scanline < info.image_height) {
    // libjpeg's row type is not const although compression just reads the samples, hence the cast.
    // next_scanline is advanced by jpeg_write_scanlines, which is what ends the loop.
    JSAMPROW row = const_cast<unsigned char *>(ASamples + info.next_scanline * stride);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

// Samples: Components bytes a pixel, row after row.
QByteArray EncodeSamples(const TJpegRecipe &ARecipe, const std::vector<uchar> &ASamples) {
  // The null pointer tells jpeg_mem_dest to allocate the buffer itself. It does so with malloc, so
  // the buffer goes back with std::free and not with delete.
  unsigned char *out = nullptr;
  unsigned long size = 0;
  const bool ok = CompressSamples(&ARecipe, ASamples.data(), &out, &size);
  // A failed compression gives an empty array. Callers can test for that, as
  // DecodesEveryColourSpace does before it decodes anything.
  QByteArray result = ok ? QByteArray(reinterpret_cast<const char *>(out), qsizetype(size)) : QByteArray();
  std::free(out);
  return result;
}

using TQuadrants = std::array<std::array<uchar, 4>, 4>; // top left, top right, bottom left, bottom right

// A 32 x 32 picture of four flat 16 x 16 quadrants; 16 is the largest block size, so the
// quadrants' middles decode to their colours exactly up to rounding.
std::vector<uchar> QuadrantSamples(int AComponents, const TQuadrants &AQuadrants) {
  std::vector<uchar> samples;
  // The quadrant number is twice the lower half plus the right half: pixel (20, 5) gives 0 * 2 + 1
  // = 1, top right, and pixel (3, 20) gives 1 * 2 + 0 = 2, bottom left.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      for (int c = 0; c < AComponents; ++c)
        samples.push_back(AQuadrants[(y / 16) * 2 + x / 16][c]);
  return samples;
}

// The recipe must keep its 32 x 32 size, because the samples made here are for exactly that many
// pixels. Its component count decides how many of the four values of a quadrant are used.
QByteArray QuadrantJpeg(TJpegRecipe ARecipe, const TQuadrants &AQuadrants) {
  return EncodeSamples(ARecipe, QuadrantSamples(ARecipe.Components, AQuadrants));
}

// Colours pass through YCbCr and quantisation, so the decoded pixels are near AColour but need not
// equal it. Tests compare them with a tolerance or look at the size alone.
QByteArray FlatJpeg(int AWidth, int AHeight, QRgb AColour, int AQuality = 90) {
  TJpegRecipe recipe;
  recipe.Width = AWidth;
  recipe.Height = AHeight;
  recipe.Quality = AQuality;
  std::vector<uchar> samples;
  for (int i = 0; i < AWidth * AHeight; ++i)
    samples.insert(samples.end(), {uchar(qRed(AColour)), uchar(qGreen(AColour)), uchar(qBlue(AColour))});
  return EncodeSamples(recipe, samples);
}

// A photo-like picture (gradients and detail) in memory, RGB.
QByteArray PhotoJpeg(int AWidth, int AHeight) {
  TJpegRecipe recipe;
  recipe.Width = AWidth;
  recipe.Height = AHeight;
  std::vector<uchar> samples;
  samples.reserve(size_t(AWidth) * size_t(AHeight) * 3);
  // Red grows to the right and green downwards, both staying below 255: at x = 800 of 1600 red is
  // 800 * 255 / 1600 = 127. Blue is x xor y, which changes from pixel to pixel and supplies the
  // fine detail.
  for (int y = 0; y < AHeight; ++y)
    for (int x = 0; x < AWidth; ++x)
      samples.insert(samples.end(), {uchar(x * 255 / AWidth), uchar(y * 255 / AHeight), uchar((x ^ y) & 0xFF)});
  return EncodeSamples(recipe, samples);
}

// ---- Reading JPEG markers --------------------------------------------------------------

int Be16(const QByteArray &AData, qsizetype AOffset) {
  // Reads two bytes, high byte first, without looking at the array's size. The caller has to know
  // that AOffset + 1 is still inside it.
  return qFromBigEndian<quint16>(reinterpret_cast<const uchar *>(AData.constData()) + AOffset);
}

// The next segment starts at Offset + 2 + Length, as the two marker bytes are not part of the
// length. A segment's contents start at Offset + 4. The end marker has no length field and is
// listed with 0.
struct TMarker {
  qsizetype Offset; // of the FF byte
  int Code;
  int Length;       // the segment's length field (it counts itself)
};

// The marker segments from just after SOI; with AWholeFile also those after the first
// scan (skipping entropy-coded data), up to EOI.
QList<TMarker> WalkMarkers(const QByteArray &AJpeg, bool AWholeFile = false) {
  QList<TMarker> markers;
  // Skips the two bytes of the start marker without checking them.
  qsizetype i = 2;
  while (i + 1 < AJpeg.size() && uchar(AJpeg[i]) == 0xFF) {
    const int code = uchar(AJpeg[i + 1]);
    // A marker may be preceded by extra FF bytes. Stepping one byte keeps the last FF as the
    // marker's own, so Offset points at the FF right before the code.
    if (code == 0xFF) {
      ++i;
      continue;
    }
    // Has to be tested before the length is read, because no length follows an end marker.
    if (code == 0xD9) {
      markers << TMarker{i, code, 0};
      break;
    }
    if (i + 3 >= AJpeg.size())
      break;
    const int length = Be16(AJpeg, i + 2);
    markers << TMarker{i, code, length};
    // The length counts its own two bytes but not the marker's. A segment with length 17 is
    // therefore 19 bytes long in the file.
    i += 2 + length;
    // Compressed data follows the scan header with no length of its own. Without AWholeFile the
    // walk ends here, which makes the scan header the last entry of the list. TablesOnly,
    // SavedJpegIsBaselineQuality90 and TruncatedJpegDecodesWithGreyEnd count on that.
    if (code == 0xDA) {
      if (!AWholeFile)
        break;
      // Entropy-coded data runs to the next marker that is neither a stuffed zero nor RSTn.
      while (i + 1 < AJpeg.size() &&
             !(uchar(AJpeg[i]) == 0xFF && AJpeg[i + 1] != 0 && (uchar(AJpeg[i + 1]) & 0xF8) != 0xD0))
        ++i;
    }
  }
  // Data that breaks off before a length field ends the walk quietly, and the list holds what was
  // found up to there. For input too short to hold a marker it is empty.
  return markers;
}

// A frame header: SOF0 to SOF15 but DHT (C4), JPG (C8) and DAC (CC).
bool IsSof(int ACode) { return ACode >= 0xC0 && ACode <= 0xCF && ACode != 0xC4 && ACode != 0xC8 && ACode != 0xCC; }

// Changes just the size the file declares; the compressed data still belongs to the old size.
// AJpeg is taken by value, so the caller's file stays as it was and can serve for further rows.
QByteArray WithSofSize(QByteArray AJpeg, int AWidth, int AHeight) {
  for (const TMarker &m : WalkMarkers(AJpeg))
    if (IsSof(m.Code)) {
      // After the marker come two length bytes and the precision byte, so the height is at 5 and
      // the width at 7. Height comes first in a frame header.
      qToBigEndian<quint16>(quint16(AHeight), AJpeg.data() + m.Offset + 5);
      qToBigEndian<quint16>(quint16(AWidth), AJpeg.data() + m.Offset + 7);
    }
  return AJpeg;
}

// The same picture declared another kind of JPEG: the frame header's marker (the coding
// process: C3 lossless, C5 to C7 hierarchical, C9 to CF arithmetic) and sample precision.
QByteArray WithSofKind(QByteArray AJpeg, int AMarker, int APrecision = 8) {
  for (const TMarker &m : WalkMarkers(AJpeg))
    if (IsSof(m.Code)) {
      // The byte after FF names the coding process, and the precision follows the two length
      // bytes. The compressed data is not converted, so these files are fit only for tests that
      // expect a refusal.
      AJpeg[m.Offset + 1] = char(AMarker);
      AJpeg[m.Offset + 4] = char(APrecision);
    }
  return AJpeg;
}

// The first Huffman table claims 255 codes of every length: more than a table can hold.
QByteArray WithBadHuffmanTable(QByteArray AJpeg) {
  for (const TMarker &m : WalkMarkers(AJpeg))
    if (m.Code == 0xC4) {
      // The 16 counts, one for each code length from 1 to 16 bits, come after the marker, the
      // length and the table's number, which is offset 5. Together they claim 16 * 255 = 4080
      // codes, while a table holds at most 256.
      for (int length = 0; length < 16; ++length)
        AJpeg[m.Offset + 5 + length] = char(0xFF);
      break;
    }
  return AJpeg;
}

// The tables without a picture: the markers up to the first scan, then the end marker.
QByteArray TablesOnly(const QByteArray &AJpeg) {
  // The last marker of a partial walk is the first scan header, so the cut keeps the frame header
  // and the tables. AJpeg must contain at least one marker, since last() needs a list that is not
  // empty.
  return AJpeg.left(WalkMarkers(AJpeg).last().Offset) + QByteArray("\xFF\xD9", 2);
}

// A progressive grey file whose one AC scan is repeated ARepeats times: every repeat is
// valid and costs a pass over the whole picture, while the file stays small.
QByteArray ScanBomb(int ASide, int ARepeats) {
  // Progressive coding keeps coefficient 0 apart from the others: the first scan carries
  // coefficient 0 alone, the second carries 1 to 63. Two scans are the least that hold the whole
  // picture.
  static const jpeg_scan_info scans[] = {{1, {0, 0, 0, 0}, 0, 0, 0, 0}, {1, {0, 0, 0, 0}, 1, 63, 0, 0}};
  TJpegRecipe recipe;
  recipe.Width = recipe.Height = ASide;
  recipe.Components = 1;
  recipe.In = recipe.File = JCS_GRAYSCALE;
  recipe.Scans = scans;
  recipe.ScanCount = 2;
  // Flat: each AC scan is one run of empty blocks, a few bytes for any size.
  const std::vector<uchar> samples(size_t(ASide) * size_t(ASide), 128);
  const QByteArray jpeg = EncodeSamples(recipe, samples);
  // The whole file has to be walked, because the second scan and the end marker lie beyond the
  // first scan's compressed data.
  const QList<TMarker> markers = WalkMarkers(jpeg, true);
  int scansSeen = 0;
  qsizetype repeatStart = -1, eoi = -1;
  for (int i = 0; i < markers.size(); ++i) {
    // If a Huffman table stands right before the second scan header, the repeated piece starts at
    // that table, so that each repeat brings along the table its data is coded with.
    if (markers[i].Code == 0xDA && ++scansSeen == 2)
      repeatStart = (i > 0 && markers[i - 1].Code == 0xC4) ? markers[i - 1].Offset : markers[i].Offset;
    if (markers[i].Code == 0xD9)
      eoi = markers[i].Offset;
  }
  // Also covers a failed encoding: the empty file has no markers, so both positions are still -1.
  if (repeatStart < 0 || eoi < 0)
    return QByteArray();
  // This piece runs from the second scan, with its table, up to but not including the end marker.
  // Copies of it can then be strung together.
  const QByteArray repeat = jpeg.mid(repeatStart, eoi - repeatStart);
  // Starts with both original scans, so the result has ARepeats + 2 scans: 122 for 120 repeats and
  // 92 for 90.
  QByteArray bomb = jpeg.left(eoi);
  for (int i = 0; i < ARepeats; ++i)
    bomb += repeat;
  return bomb + QByteArray("\xFF\xD9", 2);
}

// ---- BMP bytes -------------------------------------------------------------------------

QByteArray BmpHeader(qint32 AWidth, qint32 AHeight, int ABits, quint32 ADataBytes) {
  // The file header takes 14 bytes and the info header 40, which makes 54. Fields not written
  // below stay zero, among them the compression at offset 30, where zero means plain pixels.
  QByteArray header(54, '\0');
  char *p = header.data();
  p[0] = 'B';
  p[1] = 'M';
  // The sizes are what the header claims. Nothing here compares them with the data a caller
  // appends, which lets a test announce a huge picture and add a hundred bytes.
  qToLittleEndian<quint32>(54 + ADataBytes, p + 2);
  qToLittleEndian<quint32>(54, p + 10);
  qToLittleEndian<quint32>(40, p + 14);
  qToLittleEndian<qint32>(AWidth, p + 18);
  // Signed: a positive height means the bottom row is stored first, a negative one that the top
  // row is.
  qToLittleEndian<qint32>(AHeight, p + 22);
  qToLittleEndian<quint16>(1, p + 26);
  qToLittleEndian<quint16>(quint16(ABits), p + 28);
  qToLittleEndian<quint32>(ADataBytes, p + 34);
  return header;
}

// The bytes come from Qt's BMP writer rather than from SaveBitmapToFile, so tests of loading do
// not lean on the program's own saving.
QByteArray BmpBytes(const QImage &AImage) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  AImage.save(&buffer, "BMP");
  return buffer.data();
}

// A valid picture in a format the program does not open. It serves under its own extension and
// under .jpg, where the contents contradict the name.
QByteArray PngBytes() {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  PatternImage(8, 8).save(&buffer, "PNG");
  return buffer.data();
}

// The seed is fixed, so each run of the tests sees the same bytes, and a shorter result is the
// beginning of a longer one. The state wraps at 32 bits, and its top byte is the one taken.
QByteArray Garbage(int ASize) {
  QByteArray bytes(ASize, '\0');
  quint32 state = 12345;
  for (char &c : bytes) {
    state = state * 1664525u + 1013904223u;
    c = char(state >> 24);
  }
  return bytes;
}

// The English words a message could borrow from below: every word of libjpeg's own
// messages (but the names in capitals: JPEG, SOF, DHT...), and the words of the reasons
// Qt and the system give for a file that fails.
const QSet<QString> &EnglishWords() {
  // Built on the first call and kept, since collecting the words means a regular expression over
  // the whole message table.
  static const QSet<QString> words = [] {
    QStringList texts = {QStringLiteral("Permission denied; no such file or directory; unable to read image data; "
                                        "device error; unknown error; unsupported image format; cannot open; "
                                        "failed; the process cannot access the file because it is being used "
                                        "by another process")};
    // No decoder is needed for the messages: jpeg_std_error alone fills in the table and the
    // number of its last entry.
    jpeg_error_mgr err;
    jpeg_std_error(&err);
    // The last code is itself a valid index, hence <=. Entries may be null and are skipped.
    for (int code = 0; code <= err.last_jpeg_message; ++code)
      if (err.jpeg_message_table[code])
        texts << QString::fromLatin1(err.jpeg_message_table[code]);
    QSet<QString> found;
    static const QRegularExpression word(QStringLiteral("\\p{L}+"));
    for (const QString &text : texts)
      for (const QRegularExpressionMatch &match : word.globalMatch(text)) {
        const QString w = match.captured();
        // Drops words of one or two letters, such as the d left over from a %d, and words wholly
        // in capitals, such as DHT. The rest is kept in lower case, which is how EnglishIn looks
        // it up.
        if (w.size() >= 3 && w != w.toUpper())
          found << w.toLower();
      }
    return found;
  }();
  return words;
}

// The English words in a message, apart from the file name it quotes.
QStringList EnglishIn(QString AMessage) {
  // Matches a name between Hungarian quotation marks, up to the first closing one.
  static const QRegularExpression quoted(QStringLiteral("„[^”]*”")), word(QStringLiteral("\\p{L}+"));
  // The test files have English names, so a quoted name left in place would count as English text.
  // AMessage is a copy, and the caller still has the full message to print.
  AMessage.remove(quoted);
  QStringList english;
  for (const QRegularExpressionMatch &match : word.globalMatch(AMessage))
    if (EnglishWords().contains(match.captured().toLower()))
      english << match.captured();
  return english;
}

// Averages over the three colour channels and ignores alpha: if one channel is off by 3 in every
// pixel, the result is 1.0. B must be at least as large as A, and A must have pixels, since the
// sum is divided by their number.
double MeanAbsError(const QImage &A, const QImage &B) {
  double sum = 0;
  for (int y = 0; y < A.height(); ++y)
    for (int x = 0; x < A.width(); ++x) {
      const QRgb a = A.pixel(x, y), b = B.pixel(x, y);
      sum += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
    }
  return sum / (3.0 * A.width() * A.height());
}

// The tolerance holds for each channel by itself, not for their sum. With 6, (206, 46, 36) still
// passes for (200, 40, 30), while (207, 40, 30) does not.
bool CloseColour(QRgb A, QRgb B, int ATolerance) {
  return qAbs(qRed(A) - qRed(B)) <= ATolerance && qAbs(qGreen(A) - qGreen(B)) <= ATolerance &&
         qAbs(qBlue(A) - qBlue(B)) <= ATolerance;
}

QString ColourText(QRgb A) { return QStringLiteral("(%1,%2,%3)").arg(qRed(A)).arg(qGreen(A)).arg(qBlue(A)); }

// Says what RefusesBadFiles puts at the path before loading. The content column counts for
// suContent and suUnreadable; the other two write no file.
enum TSetup { suContent, suDirectory, suUnreadable, suMissing };


} // namespace

// Lets the enum be a column of a test table and be fetched with QFETCH. It has to stand at global
// scope, after the enum and before its first use as a column.
Q_DECLARE_METATYPE(TSetup)

class TestPictures : public QObject {
  Q_OBJECT

private:
  // Shared by the tests of this class, so files with the same name replace each other: garbage.jpg
  // is written by two of them. Tests that count a folder's entries make a folder of their own.
  QTemporaryDir FDir;
  QString Path(const QString &AName) const { return FDir.filePath(AName); }
  // Truncates a file that is already there and returns the full path, so a call can stand directly
  // in the place of a file name. By the time the caller has the path the file is closed, so its
  // bytes are written out.
  QString Write(const QString &AName, const QByteArray &ABytes) {
    QFile file(Path(AName));
    // A short write is caught as well as a failed open. Either one ends the whole run, as the
    // tests after it would judge the wrong file.
    if (!file.open(QIODevice::WriteOnly) || file.write(ABytes) != ABytes.size())
      qFatal("cannot write the test file %s", qPrintable(file.fileName()));
    return file.fileName();
  }

private slots:
  // Qt Test runs a slot once for each row that the slot with the same name and _data adds. The two
  // names have to change together.
  void DecodesEveryColourSpace_data();
  void DecodesEveryColourSpace();
  void LoadMatchesExtensionInAnyCase_data();
  void LoadMatchesExtensionInAnyCase();
  void AssignTakesAnyFormat();
  void SavedJpegIsBaselineQuality90();
  void SavedJpegMatchesCjpeg();
  void SavedBmpIs24BitAndExact();
  void SaveReplacesExistingFileWhole();
  void RefusesBadFiles_data();
  void RefusesBadFiles();
  void TruncatedJpegDecodesWithGreyEnd();
  void JpegFromADevice();
  void ScanBombIsRefusedQuickly();
  void OpensBmpOf6000x6000();
  void JpegScalesToCoverBox_data();
  void JpegScalesToCoverBox();
  void PreviewFitsBox_data();
  void PreviewFitsBox();
  void FailedSaveKeepsOldFile_data();
  void FailedSaveKeepsOldFile();
  void FileExistsForFilesOnly();
  void NewBitmapChecksSize_data();
  void NewBitmapChecksSize();
  void LargeBitmapBehavesAsAnyOther();
  void SharedPartIsAViewUntilWritten();
  void JpegStreamsToDevice();
};

void TestPictures::DecodesEveryColourSpace_data() {
  QTest::addColumn<QByteArray>("jpeg");
  QTest::addColumn<QList<uint>>("expected");

  // The fourth value is filler: recipes with three components read just the first three of each
  // quadrant.
  const TQuadrants rgb = {{{200, 40, 30, 0}, {30, 160, 60, 0}, {40, 60, 200, 0}, {230, 210, 90, 0}}};
  const QList<uint> rgbExpected = {qRgb(200, 40, 30), qRgb(30, 160, 60), qRgb(40, 60, 200), qRgb(230, 210, 90)};

  TJpegRecipe grey;
  grey.Components = 1;
  grey.In = grey.File = JCS_GRAYSCALE;
  // One value per quadrant is enough for one component. The decoded picture must still be RGB32,
  // with that grey in all three channels.
  QTest::newRow("grayscale") << QuadrantJpeg(grey, {{{30}, {100}, {170}, {240}}})
                             << QList<uint>{qRgb(30, 30, 30), qRgb(100, 100, 100), qRgb(170, 170, 170),
                                            qRgb(240, 240, 240)};

  QTest::newRow("YCbCr baseline") << QuadrantJpeg(TJpegRecipe(), rgb) << rgbExpected;
  TJpegRecipe progressive;
  progressive.Progressive = true;
  QTest::newRow("YCbCr progressive") << QuadrantJpeg(progressive, rgb) << rgbExpected;
  TJpegRecipe arithmetic;
  arithmetic.Arithmetic = true;
  QTest::newRow("YCbCr arithmetic") << QuadrantJpeg(arithmetic, rgb) << rgbExpected;
  // Stored as RGB, without the conversion to YCbCr. A decoder that assumed YCbCr for three
  // components would show other colours.
  TJpegRecipe plainRgb;
  plainRgb.File = JCS_RGB;
  QTest::newRow("RGB") << QuadrantJpeg(plainRgb, rgb) << rgbExpected;

  // The same four colours as ink amounts (C, M, Y, K). Plain CMYK files store the
  // amounts; Adobe's (with the APP14 marker, CMYK or YCCK) store them inverted.
  const TQuadrants inks = {{{0, 200, 220, 20}, {200, 0, 180, 60}, {210, 160, 0, 10}, {0, 0, 0, 128}}};
  TQuadrants inverted;
  QList<uint> inkExpected;
  for (int q = 0; q < 4; ++q) {
    for (int c = 0; c < 4; ++c)
      inverted[q][c] = uchar(255 - inks[q][c]);
    // Black dims what each ink lets through. For the inks (0, 200, 220, 20), white is 235, red 255
    // * 235 / 255 = 235, green 55 * 235 / 255 = 50 and blue 35 * 235 / 255 = 32. The last quadrant
    // has black alone and gives (127, 127, 127).
    const int white = 255 - inks[q][3];
    inkExpected << qRgb((255 - inks[q][0]) * white / 255, (255 - inks[q][1]) * white / 255,
                        (255 - inks[q][2]) * white / 255);
  }
  TJpegRecipe cmyk;
  cmyk.Components = 4;
  // With the same space on both sides libjpeg stores the values as they are. It does not invert
  // them for an Adobe file, so the rows below pass the inverted amounts themselves.
  cmyk.In = cmyk.File = JCS_CMYK;
  cmyk.AdobeMarker = false;
  QTest::newRow("CMYK plain") << QuadrantJpeg(cmyk, inks) << inkExpected;
  cmyk.AdobeMarker = true;
  QTest::newRow("CMYK Adobe inverted") << QuadrantJpeg(cmyk, inverted) << inkExpected;
  // Just the stored space changes, the input stays CMYK. libjpeg turns the three inks into YCC and
  // leaves K alone, so the inverted amounts serve here too and the expected colours are the same.
  cmyk.File = JCS_YCCK;
  QTest::newRow("YCCK Adobe inverted") << QuadrantJpeg(cmyk, inverted) << inkExpected;
}

void TestPictures::DecodesEveryColourSpace() {
  QFETCH(QByteArray, jpeg);
  QFETCH(QList<uint>, expected);
  // An empty file means that libjpeg could not write this kind of JPEG. Checking it here keeps
  // that apart from a decoding failure.
  QVERIFY(!jpeg.isEmpty());

  TPicture picture;
  picture.LoadFromFile(Write(QStringLiteral("colours.jpg"), jpeg));
  QCOMPARE(picture.Bitmap().format(), QImage::Format_RGB32);
  QCOMPARE(picture.Bitmap().size(), QSize(32, 32));
  // The middle of each 16 x 16 quadrant, in the same order as the expected colours. Points near an
  // edge between quadrants could pick up the neighbour's colour where chroma is subsampled.
  const QPoint middles[4] = {{8, 8}, {24, 8}, {8, 24}, {24, 24}};
  for (int q = 0; q < 4; ++q) {
    const QRgb got = picture.Bitmap().pixel(middles[q]);
    QVERIFY2(CloseColour(got, expected[q], 6),
             qPrintable(QStringLiteral("quadrant %1: %2, expected %3").arg(q).arg(ColourText(got), ColourText(expected[q]))));
    QCOMPARE(qAlpha(got), 255);
  }
}

void TestPictures::LoadMatchesExtensionInAnyCase_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("jpeg");
  QTest::newRow(".JPG") << QStringLiteral("upper.JPG") << true;
  QTest::newRow(".Jpeg") << QStringLiteral("mixed.Jpeg") << true;
  QTest::newRow(".jpeg") << QStringLiteral("lower.jpeg") << true;
  QTest::newRow(".BMP") << QStringLiteral("upper.BMP") << false;
  QTest::newRow(".bMp") << QStringLiteral("mixed.bMp") << false;
  // Just the part after the last dot may decide the format.
  QTest::newRow("dots in the name") << QStringLiteral("my.holiday.v2.Jpg") << true;
}

void TestPictures::LoadMatchesExtensionInAnyCase() {
  QFETCH(QString, name);
  QFETCH(bool, jpeg);
  const QImage source = PatternImage(20, 10);
  const QString file = Write(name, jpeg ? FlatJpeg(20, 10, qRgb(10, 200, 30)) : BmpBytes(source));
  TPicture picture;
  picture.LoadFromFile(file);
  QCOMPARE(picture.Bitmap().size(), QSize(20, 10));
  // BMP is lossless, so every pixel has to match. For the JPEG rows the size is compared and the
  // colours are not.
  if (!jpeg)
    QCOMPARE(picture.Bitmap(), source);
}

void TestPictures::AssignTakesAnyFormat() {
  const QImage source = PatternImage(9, 7);
  for (QImage::Format format : {QImage::Format_ARGB32, QImage::Format_RGB888, QImage::Format_RGB16}) {
    TPicture picture;
    const QImage converted = source.convertToFormat(format);
    picture.Assign(converted);
    QCOMPARE(picture.Bitmap().format(), QImage::Format_RGB32);
    // Compared with the converted picture and not with the source, because 16-bit colour has
    // already lost detail before Assign sees it.
    QCOMPARE(picture.Bitmap(), converted.convertToFormat(QImage::Format_RGB32));
  }
  TPicture picture;
  picture.Assign(source);
  // Images that share one block of pixels have the same cache key, so a match shows that a picture
  // already in RGB32 is taken over without a conversion.
  QCOMPARE(picture.Bitmap().cacheKey(), source.cacheKey()); // shared, not copied
}

void TestPictures::SavedJpegIsBaselineQuality90() {
  const QImage source = PatternImage(300, 200);
  const QString file = Path(QStringLiteral("saved.jpg"));
  SaveJpegToFile(source, file);
  QFile in(file);
  QVERIFY(in.open(QIODevice::ReadOnly));
  const QByteArray jpeg = in.readAll();
  QVERIFY(jpeg.startsWith("\xFF\xD8"));

  // Quantisation tables are stored in zigzag order. This maps the position in the file to row * 8
  // + column: the third entry is 8, which is row 1, column 0.
  static const int natural[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                  12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                  35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                  58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
  static const int luminance[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                                    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                                    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                                    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
  static const int chrominance[64] = {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
                                      24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
                                      99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                                      99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};
  QList<int> expected[2];
  for (int k = 0; k < 64; ++k) {
    // libjpeg turns quality 90 into 200 - 2 * 90 = 20 percent of the base tables, rounded and kept
    // within 1 to 255. An entry of 16 becomes (320 + 50) / 100 = 3, one of 99 becomes (1980 + 50)
    // / 100 = 20.
    expected[0] << qBound(1, (luminance[natural[k]] * 20 + 50) / 100, 255);
    expected[1] << qBound(1, (chrominance[natural[k]] * 20 + 50) / 100, 255);
  }
  // Checks the calculation itself. The first four zigzag positions are 0, 1, 8 and 16, where the
  // table has 16, 11, 12 and 14. Scaled, these are 3, 2, 2 and 3.
  QCOMPARE(expected[0].mid(0, 4), (QList<int>{3, 2, 2, 3}));

  QList<int> frames;
  QMap<int, QList<int>> tables;
  const QList<TMarker> markers = WalkMarkers(jpeg);
  QVERIFY(!markers.isEmpty() && markers.last().Code == 0xDA);
  for (const TMarker &m : markers) {
    // The segment's contents start after the two marker bytes and the two length bytes.
    const qsizetype body = m.Offset + 4;
    if (m.Code >= 0xC0 && m.Code <= 0xCF && m.Code != 0xC4 && m.Code != 0xC8 && m.Code != 0xCC) {
      frames << m.Code;
      QCOMPARE(int(uchar(jpeg[body])), 8);                  // precision
      QCOMPARE(Be16(jpeg, body + 1), source.height());
      QCOMPARE(Be16(jpeg, body + 3), source.width());
      QCOMPARE(int(uchar(jpeg[body + 5])), 3);              // components
    }
    if (m.Code == 0xDB)
      for (qsizetype i = body; i < m.Offset + 2 + m.Length;) {
        // One byte holds both: the high half is the precision, the low half the table's number.
        const int precision = uchar(jpeg[i]) >> 4, id = uchar(jpeg[i]) & 15;
        QCOMPARE(precision, 0); // 8-bit entries: baseline
        QList<int> entries;
        for (int k = 0; k < 64; ++k)
          entries << uchar(jpeg[i + 1 + k]);
        tables[id] = entries;
        // One byte of precision and number plus 64 entries. A segment may hold several tables, so
        // the loop goes on to the segment's end.
        i += 65;
      }
  }
  // Exactly one frame header, and of the baseline kind: a progressive file would have C2 here.
  QCOMPARE(frames, QList<int>{0xC0});
  QCOMPARE(tables.value(0), expected[0]);
  QCOMPARE(tables.value(1), expected[1]);

  TPicture back;
  back.LoadFromFile(file);
  QCOMPARE(back.Bitmap().size(), source.size());
  const double error = MeanAbsError(back.Bitmap(), source);
  // The file is lossy, so the loaded picture is held to an average error below 2 of 255 levels per
  // channel.
  QVERIFY2(error < 2.0, qPrintable(QString::number(error)));
}

// cjpeg -quality 90 uses the settings the program promises; with the same libjpeg the
// files are identical byte for byte.
void TestPictures::SavedJpegMatchesCjpeg() {
  const QImage source = PatternImage(300, 200);
  // A binary PPM: the kind, width and height, the highest value, then three bytes a pixel from the
  // top row down. The numbers in the text have to match the size of the source above.
  QByteArray ppm = QByteArray("P6\n300 200\n255\n");
  for (int y = 0; y < source.height(); ++y)
    for (int x = 0; x < source.width(); ++x) {
      const QRgb pixel = source.pixel(x, y);
      ppm.append(char(qRed(pixel))).append(char(qGreen(pixel))).append(char(qBlue(pixel)));
    }
  const QString ppmName = Write(QStringLiteral("source.ppm"), ppm), ours = Path(QStringLiteral("ours.jpg")),
                theirs = Path(QStringLiteral("cjpeg.jpg"));
  SaveJpegToFile(source, ours);
  const std::optional<int> status =
      RunTool(QStringLiteral("cjpeg"), {QStringLiteral("-quality"), QStringLiteral("90"), QStringLiteral("-outfile"), theirs, ppmName});
  // No status means the tool could not be run, which says nothing about the program, so the test
  // is skipped. A tool that ran and failed is caught by the next check.
  if (!status)
    QSKIP("no cjpeg to run here");
  QCOMPARE(*status, 0);
  QFile a(ours), b(theirs);
  QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
  QCOMPARE(a.readAll(), b.readAll());
}

void TestPictures::SavedBmpIs24BitAndExact() {
  const QImage source = PatternImage(37, 19); // 37 * 3 bytes: rows need padding
  const QString file = Path(QStringLiteral("saved.bmp"));
  SaveBitmapToFile(source, file);
  QFile in(file);
  QVERIFY(in.open(QIODevice::ReadOnly));
  const QByteArray bmp = in.readAll();
  QVERIFY(bmp.startsWith("BM"));
  const auto *p = reinterpret_cast<const uchar *>(bmp.constData());
  QCOMPARE(qFromLittleEndian<quint16>(p + 28), quint16(24)); // biBitCount
  QCOMPARE(qFromLittleEndian<quint32>(p + 30), quint32(0));  // no compression
  QCOMPARE(qFromLittleEndian<qint32>(p + 18), 37);
  QCOMPARE(qFromLittleEndian<qint32>(p + 22), 19);
  // Rows are padded to a multiple of 4 bytes: 37 * 3 = 111 becomes 112. The pixel data starts at
  // the offset stored at byte 10, and nothing may follow the 19 rows.
  QCOMPARE(bmp.size(), qsizetype(qFromLittleEndian<quint32>(p + 10)) + 112 * 19);

  TPicture back;
  back.LoadFromFile(file);
  QCOMPARE(back.Bitmap(), source);
}

void TestPictures::SaveReplacesExistingFileWhole() {
  QTemporaryDir dir;
  const QString bmp = dir.filePath(QStringLiteral("old.bmp")), jpg = dir.filePath(QStringLiteral("old.jpg"));
  // Both targets exist beforehand and are longer than what replaces them: the BMP needs 16 * 3 *
  // 12 = 576 bytes for its pixels, against 100000 bytes of old contents.
  for (const QString &name : {bmp, jpg}) {
    QFile old(name);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(Garbage(100000));
  }
  const QImage source = PatternImage(16, 12);
  SaveBitmapToFile(source, bmp);
  SaveJpegToFile(source, jpg);
  TPicture picture;
  picture.LoadFromFile(bmp);
  QCOMPARE(picture.Bitmap(), source);
  picture.LoadFromFile(jpg);
  QCOMPARE(picture.Bitmap().size(), source.size());
  // Hidden entries are counted too, so a temporary file left over from saving would make it three.
  QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 2);
}

void TestPictures::RefusesBadFiles_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<TSetup>("setup");
  QTest::addColumn<QString>("reason"); // a piece of the message that says why

  // A sound picture from which the helpers make the damaged ones, so each row is wrong in the one
  // respect its name gives.
  const QByteArray jpeg = FlatJpeg(64, 48, qRgb(200, 30, 30));
  const QString notJpeg = QStringLiteral("nem JPEG-kép"), notBmp = QStringLiteral("nem BMP-kép");
  const QString tooLarge = QStringLiteral("túl nagy");
  const QString unknown = QStringLiteral("ismeretlen képformátum");

  QTest::newRow("garbage .jpg") << "garbage.jpg" << Garbage(500) << suContent << notJpeg;
  QTest::newRow("garbage .bmp") << "garbage.bmp" << Garbage(500) << suContent << notBmp;
  QTest::newRow("PNG named .jpg") << "png.jpg" << PngBytes() << suContent << notJpeg;
  QTest::newRow("JPEG named .bmp") << "jpeg.bmp" << jpeg << suContent << notBmp;
  QTest::newRow("BMP named .jpeg") << "bmp.jpeg" << BmpBytes(PatternImage(8, 8)) << suContent << notJpeg;
  QTest::newRow("empty .jpg") << "empty.jpg" << QByteArray() << suContent << QStringLiteral("üres");
  QTest::newRow("empty .bmp") << "empty.bmp" << QByteArray() << suContent << QStringLiteral("üres");
  // Cut before the picture's data begins (cut inside it, it opens: TruncatedJpegDecodesWithGreyEnd).
  QTest::newRow("JPEG cut at 100 bytes") << "cut.jpg" << jpeg.left(100) << suContent << QStringLiteral("csonka");
  QTest::newRow("JPEG only SOI") << "soi.jpg" << jpeg.left(2) << suContent << QStringLiteral("csonka");
  QTest::newRow("JPEG tables without a picture") << "tables.jpg" << TablesOnly(jpeg) << suContent
                                                 << QStringLiteral("nincs kép");
  // Kinds of JPEG that libjpeg does not decode into 8-bit samples.
  QTest::newRow("JPEG 12-bit") << "twelve.jpg" << WithSofKind(jpeg, 0xC1, 12) << suContent
                               << QStringLiteral("12 bites");
  QTest::newRow("JPEG lossless") << "lossless.jpg" << WithSofKind(jpeg, 0xC3) << suContent
                                 << QStringLiteral("veszteségmentes JPEG-kép");
  QTest::newRow("JPEG hierarchical") << "hierarchical.jpg" << WithSofKind(jpeg, 0xC5) << suContent
                                     << QStringLiteral("hierarchikus JPEG-kép");
  TJpegRecipe arithmetic;
  arithmetic.Arithmetic = true;
  // The empty braces make all samples zero. The colours do not matter, as these files have to be
  // refused for what the header says.
  const QByteArray arithmeticJpeg = QuadrantJpeg(arithmetic, {});
  QTest::newRow("JPEG arithmetic-coded, lossless") << "arithmetic.jpg" << WithSofKind(arithmeticJpeg, 0xCB)
                                                   << suContent
                                                   << QStringLiteral("veszteségmentes, aritmetikai kódolású JPEG-kép");
  QTest::newRow("JPEG arithmetic-coded, hierarchical")
      << "arithmetic2.jpg" << WithSofKind(arithmeticJpeg, 0xCD) << suContent
      << QStringLiteral("hierarchikus, aritmetikai kódolású JPEG-kép");
  TJpegRecipe twoComponents;
  twoComponents.Components = 2;
  // With JCS_UNKNOWN libjpeg stores any number of components without conversion. Two components
  // have no agreed meaning as colours, so the refusal has to name the colour space.
  twoComponents.In = twoComponents.File = JCS_UNKNOWN;
  QTest::newRow("JPEG of two components") << "two.jpg" << QuadrantJpeg(twoComponents, {}) << suContent
                                          << QStringLiteral("színtere");
  QTest::newRow("JPEG damaged Huffman table") << "huffman.jpg" << WithBadHuffmanTable(jpeg) << suContent
                                              << QStringLiteral("adatai sérültek");
  QTest::newRow("JPEG too many scans") << "scans.jpg" << ScanBomb(16, 120) << suContent
                                       << QStringLiteral("több mint 100 menetből");
  // This side is above libjpeg's own limit of 65500, so libjpeg itself objects. The next row is
  // exactly at that limit and has to be refused for its number of pixels. Both messages must give
  // the claimed size.
  QTest::newRow("JPEG claims 65535 x 65535") << "claims3.jpg" << WithSofSize(jpeg, 65535, 65535) << suContent
                                             << QStringLiteral("65535 × 65535");
  QTest::newRow("JPEG claims 65500 x 65500") << "claims.jpg" << WithSofSize(jpeg, 65500, 65500) << suContent
                                             << QStringLiteral("65500 × 65500");
  // 16385 * 16384 = 268451840 pixels, one column more than a square of 16384.
  QTest::newRow("JPEG claims 16385 x 16384") << "claims2.jpg" << WithSofSize(jpeg, 16385, 16384) << suContent
                                             << tooLarge;
  QTest::newRow("JPEG claims zero width") << "zero.jpg" << WithSofSize(jpeg, 0, 48) << suContent
                                          << QStringLiteral("nulla");
  QTest::newRow("BMP claims 20000 x 20000") << "claims.bmp" << BmpHeader(20000, 20000, 24, 1000) + Garbage(1000)
                                            << suContent << QStringLiteral("20000 × 20000");
  // The negative height is a valid way to store the top row first. The size check has to go by its
  // absolute value, or the product would be negative and pass as small.
  QTest::newRow("BMP claims 16385 x 16384") << "claims2.bmp" << BmpHeader(16385, -16384, 32, 100) + Garbage(100)
                                            << suContent << tooLarge;
  // A row of 6214872168 bytes times 2138996092 rows: more bytes than 64 bits can count.
  QTest::newRow("BMP claims 1553718042 x 2138996092, 32 bits")
      << "huge.bmp" << BmpHeader(1553718042, 2138996092, 32, 100) + Garbage(100) << suContent
      << QStringLiteral("1553718042 × 2138996092");
  // Halving it leaves the header whole and takes away rows; the row after that cuts into the
  // header itself, and the expected reason differs accordingly.
  const QByteArray bmp = BmpBytes(PatternImage(64, 64));
  QTest::newRow("BMP cut in half") << "half.bmp" << bmp.left(bmp.size() / 2) << suContent
                                   << QStringLiteral("csonka");
  QTest::newRow("BMP header only") << "header.bmp" << bmp.left(20) << suContent << notBmp;
  QTest::newRow("PNG named .png") << "picture.png" << PngBytes() << suContent << unknown;
  // The contents are a sound JPEG, so this row shows that the name decides the format and the
  // contents are not tried.
  QTest::newRow("no extension") << "picture" << jpeg << suContent << unknown;
  QTest::newRow("folder named .jpg") << "folder.jpg" << QByteArray() << suDirectory << QStringLiteral("mappa");
  // No permission to read it, or (Windows) another program holding it open.
  QTest::newRow("unreadable") << "locked.jpg" << jpeg << suUnreadable << UnreadableReason();
  QTest::newRow("missing") << "missing.jpg" << QByteArray() << suMissing << QStringLiteral("nem létezik");
}

void TestPictures::RefusesBadFiles() {
  QFETCH(QString, name);
  QFETCH(QByteArray, content);
  QFETCH(TSetup, setup);
  QFETCH(QString, reason);

  const QString file = Path(name);
  // Declared outside the switch, so that it lives on while the file is loaded.
  std::unique_ptr<TFileSetup> unreadable;
  switch (setup) {
  case suContent:
    Write(name, content);
    break;
  case suDirectory:
    QVERIFY(QDir(FDir.path()).mkpath(name));
    break;
  case suUnreadable:
    if (!SystemKeepsFilesOut())
      QSKIP("this system keeps no file from being read");
    // The file has to be written before it is made unreadable.
    Write(name, content);
    unreadable = MakeUnreadable(file);
    QVERIFY(unreadable);
    break;
  case suMissing:
    break;
  }

  TPicture picture;
  const QImage before = PatternImage(3, 2);
  // Gives the picture contents before the load that fails, so that the check at the end can tell
  // whether they were left alone.
  picture.Assign(before);
  bool loaded = false;
  bool readable = false;
  QString message;
  QImage preview;
  const auto load = [&] {
    // Asked inside the lambda, so that it is answered with the same rights as the load. For the
    // setups without an unreadable file the pointer is null and this stays false.
    readable = unreadable && !unreadable->KeepsOut();
    try {
      picture.LoadFromFile(file);
      loaded = true;
    } catch (const EPlatformError &e) {
      message = e.Message();
    }
    // Stands outside the try block: a preview of a bad file has to come back as a null image, not
    // as an exception.
    preview = LoadPreview(file, QSize(100, 100));
  };
  // Root may read a file whatever its permissions say, so the unreadable case runs through
  // WithoutRootPowers. If that does not work, or the file proves readable anyway, the row is
  // skipped rather than failed.
  if (setup != suUnreadable)
    load();
  else if (!WithoutRootPowers(load) || readable)
    QSKIP("the file stays readable: root cannot give up its file capabilities here");
  QVERIFY2(!loaded, "the picture loaded");
  qDebug().noquote() << message; // every reason as the player reads it
  QVERIFY2(message.contains(QStringLiteral("„%1”").arg(PlayersName(file))), qPrintable(message));
  QVERIFY2(message.contains(reason), qPrintable(message));
  // Hungarian throughout: no word of libjpeg's messages, Qt's or the system's.
  QVERIFY2(EnglishIn(message).isEmpty(),
           qPrintable(QStringLiteral("%1 (English: %2)").arg(message, EnglishIn(message).join(QLatin1Char(' ')))));
  // The same cache key means the very same pixels: a failed load must leave the earlier picture in
  // place, neither cleared nor half replaced.
  QCOMPARE(picture.Bitmap().cacheKey(), before.cacheKey());
  QVERIFY(preview.isNull());
}

// A JPEG that ends early decodes as libjpeg's tools do: at full size, with the rows the
// data did not reach grey, and a warning. A file cut right after the scan header is the
// extreme case: all grey, but still a picture.
void TestPictures::TruncatedJpegDecodesWithGreyEnd() {
  const QByteArray jpeg = FlatJpeg(64, 64, qRgb(200, 30, 30));
  const TMarker scan = WalkMarkers(jpeg).last();
  QCOMPARE(scan.Code, 0xDA);
  // The compressed data starts after the two marker bytes and the scan header's length, so a cut
  // here keeps the headers and not one byte of the picture.
  const qsizetype dataStart = scan.Offset + 2 + scan.Length;

  const TJpegDecoded afterHeader = DecodeJpeg(jpeg.left(dataStart));
  QVERIFY(afterHeader.Ok());
  QVERIFY(afterHeader.Warnings > 0);
  QCOMPARE(afterHeader.Image.size(), QSize(64, 64));
  // With no coefficients every component decodes to its middle level, 128, and in YCbCr that is
  // mid grey.
  QVERIFY(CloseColour(afterHeader.Image.pixel(32, 32), qRgb(128, 128, 128), 2));

  // The average of start and end cuts the compressed data in half. Half of the whole file could
  // fall into the headers.
  const QByteArray half = jpeg.left((dataStart + jpeg.size()) / 2);
  TPicture picture;
  picture.LoadFromFile(Write(QStringLiteral("half.jpg"), half));
  QCOMPARE(picture.Bitmap().size(), QSize(64, 64));
  QVERIFY(CloseColour(picture.Bitmap().pixel(4, 4), qRgb(200, 30, 30), 6));
  QVERIFY(CloseColour(picture.Bitmap().pixel(60, 60), qRgb(128, 128, 128), 6));
}

// Files are decoded as they are read, 64 KB at a time: markers that are skipped across
// several reads, a picture that spans many, and a device that fails half way.
void TestPictures::JpegFromADevice() {
  const QByteArray photo = PhotoJpeg(1200, 800);
  // Two APP2 segments of 64 KB each after SOI, which the decoder skips unread.
  QByteArray segment = QByteArray("\xFF\xE2\xFF\xFF", 4) + Garbage(0xFFFF - 2).replace('\xFF', '\x01');
  // Each segment is 4 + 65533 = 65537 bytes: the length FFFF counts its own two bytes. With the FF
  // bytes replaced, nothing inside it can be mistaken for a marker.
  const QByteArray jpeg = photo.left(2) + segment + segment + photo.mid(2);
  QVERIFY(jpeg.size() > 3 * 65536);
  const TJpegDecoded inMemory = DecodeJpeg(jpeg);
  QVERIFY(inMemory.Ok());
  QByteArray bytes = jpeg;
  QBuffer buffer(&bytes);
  QVERIFY(buffer.open(QIODevice::ReadOnly));
  const TJpegDecoded streamed = DecodeJpegDevice(&buffer);
  QVERIFY(streamed.Ok());
  // The source of the bytes must make no difference, so the pictures have to match exactly,
  // without a tolerance.
  QCOMPARE(streamed.Image, inMemory.Image);

  // A device whose reading fails in the picture's data.
  class TFailing : public QBuffer {
  public:
    using QBuffer::QBuffer;
    qint64 readData(char *AData, qint64 AMax) override {
      // Delivers the first 160000 bytes and then -1, which means an error, where 0 would mean the
      // end. A request for 65536 bytes at position 131072 gets 28928. The two segments end at byte
      // 131076, so the failure falls into the photo.
      return pos() >= 160000 ? -1 : QBuffer::readData(AData, qMin<qint64>(AMax, 160000 - pos()));
    }
  } failing(&bytes);
  QVERIFY(failing.open(QIODevice::ReadOnly));
  const TJpegDecoded failed = DecodeJpegDevice(&failing);
  // A read error is kept apart from a file that ends early: the latter opens with a grey end, this
  // one must give no picture at all.
  QCOMPARE(failed.Error, jeReadFailed);
  QVERIFY(failed.Image.isNull());
}

void TestPictures::ScanBombIsRefusedQuickly() {
  // 10000 passes over 4096 x 4096 pixels from a 600 KB file: about 14 s of work without
  // the cap, which stops it at scan 101 (about 0.2 s).
  const QByteArray bomb = ScanBomb(4096, 10000);
  // ScanBomb returns nothing if it cannot find the second scan, and an empty file would be refused
  // for another reason.
  QVERIFY(!bomb.isEmpty());
  QVERIFY(bomb.size() < 1000000);
  QElapsedTimer timer;
  timer.start();
  TPicture picture;
  try {
    picture.LoadFromFile(Write(QStringLiteral("bomb.jpg"), bomb));
    QFAIL("the bomb loaded");
  } catch (const EPlatformError &e) {
    QVERIFY2(e.Message().contains(QStringLiteral("menet")), qPrintable(e.Message()));
  }
  // The limit lies well between the two times given above, so a slow machine passes and a decode
  // of all the scans does not.
  QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
  QVERIFY(picture.Empty());

  // The same picture with a sane number of scans opens.
  const TJpegDecoded few = DecodeJpeg(ScanBomb(256, 90));
  // 90 repeats make 92 scans, which stays under the cap of 100.
  QVERIFY(few.Ok());
  QCOMPARE(few.Image.size(), QSize(256, 256));
}

// Qt's reader refuses this size unless its allocation limit is raised.
void TestPictures::OpensBmpOf6000x6000() {
  // 18000 bytes a row is already a multiple of 4, so the rows need no padding.
  const int side = 6000, stride = side * 3;
  const QString name = Path(QStringLiteral("big.bmp"));
  {
    // The inner block closes the file, and so writes it out, before it is loaded.
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(BmpHeader(side, side, 24, quint32(stride) * side));
    QVERIFY(file.resize(54 + qint64(stride) * side)); // sparse: zeros without writing them
    // With a positive height the rows run from the bottom up, so the last one in the file is the
    // top of the picture. Its offset is 54 + 18000 * 5999.
    QVERIFY(file.seek(54 + qint64(stride) * (side - 1))); // the top row comes last
    file.write(QByteArray("\xFF\x00\x00", 3));          // blue, in B G R order
  }
  TPicture picture;
  picture.LoadFromFile(name);
  QCOMPARE(picture.Bitmap().size(), QSize(side, side));
  // One blue pixel checks two things: swapped colour bytes would make it red, and a wrong row
  // order would put it in the bottom row.
  QCOMPARE(picture.Bitmap().pixel(0, 0), qRgb(0, 0, 255));
  QCOMPARE(picture.Bitmap().pixel(1, 0), qRgb(0, 0, 0));
  QCOMPARE(picture.Bitmap().pixel(side - 1, side - 1), qRgb(0, 0, 0));
}

void TestPictures::JpegScalesToCoverBox_data() {
  QTest::addColumn<QSize>("full");
  QTest::addColumn<QSize>("box");
  QTest::addColumn<QSize>("decoded");
  const QSize full(1600, 1200);
  // The expected size is the smallest of libjpeg's 1/1, 1/2, 1/4 and 1/8 that is no smaller than
  // the picture fitted into the box. Here the fitted size is 200 x 150, exactly 1/8.
  QTest::newRow("1/8") << full << QSize(200, 200) << QSize(200, 150);
  // The height limits the fit: 100 rows make it about 133 x 100, so 200 x 150 is still large
  // enough although it is narrower than the box.
  QTest::newRow("1/8, wide box") << full << QSize(500, 100) << QSize(200, 150);
  // Fitted, the picture is 300 x 225. At 1/8 it would be too small, so 1/4 is the choice.
  QTest::newRow("1/4") << full << QSize(300, 300) << QSize(400, 300);
  QTest::newRow("1/2 exactly") << full << QSize(800, 600) << QSize(800, 600);
  // One pixel more than half in each direction, and 800 x 600 no longer suffices.
  QTest::newRow("just over 1/2") << full << QSize(801, 601) << full;
  QTest::newRow("box larger") << full << QSize(3000, 3000) << full;
  // libjpeg rounds up: 1001 / 8 = 125.125 gives 126 and 999 / 8 = 124.875 gives 125.
  QTest::newRow("odd size, rounded up") << QSize(1001, 999) << QSize(125, 125) << QSize(126, 125);
}

void TestPictures::JpegScalesToCoverBox() {
  QFETCH(QSize, full);
  QFETCH(QSize, box);
  QFETCH(QSize, decoded);
  TJpegDecodeOptions options;
  options.Box = box;
  const TJpegDecoded result = DecodeJpeg(PhotoJpeg(full.width(), full.height()), options);
  QVERIFY(result.Ok());
  // The full size is reported unscaled, whatever scale was decoded.
  QCOMPARE(result.FullSize, full);
  QCOMPARE(result.Image.size(), decoded);
}

void TestPictures::PreviewFitsBox_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QSize>("preview"); // null: no preview
  QTest::addColumn<QSize>("full");
  const QByteArray photo = PhotoJpeg(1600, 1200);
  QTest::newRow("JPEG") << "photo.jpg" << photo << QSize(200, 150) << QSize(1600, 1200);
  QTest::newRow("JPEG smaller than box") << "small.JPG" << FlatJpeg(120, 80, qRgb(1, 2, 3)) << QSize(120, 80)
                                         << QSize(120, 80);
  QTest::newRow("BMP") << "photo.bmp" << BmpBytes(PatternImage(1600, 1200)) << QSize(200, 150)
                       << QSize(1600, 1200);
  // The height limits the fit: 300 * 200 / 900 = 66.7, cut to 66.
  QTest::newRow("BMP, portrait") << "tall.bmp" << BmpBytes(PatternImage(300, 900)) << QSize(66, 200)
                                 << QSize(300, 900);
  // The picture is refused for its size, yet the header can be read, so the size is still
  // reported.
  QTest::newRow("JPEG too large: size only") << "huge.jpg" << WithSofSize(photo, 60000, 60000) << QSize()
                                             << QSize(60000, 60000);
  QTest::newRow("garbage") << "garbage.jpg" << Garbage(3000) << QSize() << QSize();
  QTest::newRow("empty") << "empty.bmp" << QByteArray() << QSize() << QSize();
  QTest::newRow("unknown format") << "photo.png" << PngBytes() << QSize() << QSize();
}

void TestPictures::PreviewFitsBox() {
  QFETCH(QString, name);
  QFETCH(QByteArray, content);
  QFETCH(QSize, preview);
  QFETCH(QSize, full);
  // A value that no row expects. For garbage the expected size is the invalid (-1, -1), so
  // LoadPreview has to set the size even when it finds none.
  QSize reported(-5, -5);
  const QImage image = LoadPreview(Write(name, content), QSize(200, 200), &reported);
  // A null image has the size (0, 0), while the table's QSize() is (-1, -1), so the two are
  // matched up here.
  QCOMPARE(image.size(), preview.isValid() ? preview : QSize(0, 0));
  QCOMPARE(image.isNull(), !preview.isValid());
  if (!image.isNull())
    QCOMPARE(image.format(), QImage::Format_RGB32);
  QCOMPARE(reported, full);
}

void TestPictures::FailedSaveKeepsOldFile_data() {
  QTest::addColumn<QString>("failure");
  QTest::addColumn<bool>("jpeg");
  // "cannot be replaced": the folder read-only, or (Windows) the picture held open by
  // another program.
  for (const char *failure : {"disk full half way", "cannot be replaced", "target is a folder", "missing folder"}) {
    // The text is both the row's name and the value the test compares to choose its case, so it
    // must be spelled the same in both places.
    QTest::addRow("%s, BMP", failure) << QString::fromLatin1(failure) << false;
    QTest::addRow("%s, JPEG", failure) << QString::fromLatin1(failure) << true;
  }
  // libjpeg's own limit on a side, refused before a byte is written.
  QTest::addRow("wider than JPEG allows, JPEG") << QStringLiteral("wider than JPEG allows") << true;
}

void TestPictures::FailedSaveKeepsOldFile() {
  QFETCH(QString, failure);
  QFETCH(bool, jpeg);
  QTemporaryDir dir;
  const QString ext = jpeg ? QStringLiteral(".jpg") : QStringLiteral(".bmp");
  QString target = dir.filePath(QStringLiteral("picture") + ext);
  const QByteArray old("the old picture");
  auto writeOld = [&](const QString &AName) {
    QFile file(AName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(old);
  };

  // Noise: its JPEG is large too.
  QImage source(256, 256, QImage::Format_RGB32);
  // 256 * 256 pixels of 4 bytes. At 32 bits a pixel the rows have no padding, so the whole picture
  // can be filled with one copy.
  const QByteArray noise = Garbage(256 * 256 * 4);
  memcpy(source.bits(), noise.constData(), size_t(noise.size()));

  std::unique_ptr<TFileSetup> setup;
  if (failure == QLatin1String("wider than JPEG allows")) {
    writeOld(target);
    // One pixel more than the 65500 that libjpeg allows on a side, and just one row, so the total
    // number of pixels cannot be the reason for the refusal.
    source = QImage(65501, 1, QImage::Format_RGB32);
    source.fill(Qt::gray);
  } else if (failure == QLatin1String("disk full half way")) {
    // The write fails after the old file's size.
    writeOld(target);
    // Set after the old file is written. The BMP needs 256 * 3 * 256 = 196608 bytes for its
    // pixels, so 16384 are reached long before the end.
    setup = LimitFileSize(16384);
    if (!setup)
      QSKIP("this system sets no limit on a file's size");
  } else if (failure == QLatin1String("cannot be replaced")) {
    writeOld(target);
    if (!SystemKeepsFilesOut())
      QSKIP("this system keeps no file from being replaced");
    setup = MakeIrreplaceable(target);
    QVERIFY(setup);
  } else if (failure == QLatin1String("target is a folder")) {
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("picture") + ext));
    // The folder is not empty, and the file in it is what the test looks for afterwards.
    writeOld(target + QStringLiteral("/inside.txt"));
  } else {
    // The parent folder does not exist. Saving has to fail and must not create it, which is
    // checked below.
    target = dir.filePath(QStringLiteral("nowhere/picture") + ext);
  }

  bool saved = false;
  bool keptOut = true;
  QString message;
  const auto save = [&] {
    // Asked with the same rights as the save that follows. Without a setup there is nothing to
    // ask, and the value stays true.
    keptOut = !setup || setup->KeepsOut();
    try {
      if (jpeg)
        SaveJpegToFile(source, target);
      else
        SaveBitmapToFile(source, target);
      saved = true;
    } catch (const EPlatformError &e) {
      message = e.Message();
    }
  };
  // Root could replace the picture in spite of the permissions, so this case runs through
  // WithoutRootPowers and is skipped if the obstacle does not hold.
  if (failure != QLatin1String("cannot be replaced"))
    save();
  else if (!WithoutRootPowers(save) || !keptOut)
    QSKIP("the picture stays replaceable: root cannot give up its file capabilities here");
  // The setup goes before the checks, which open the old file and list the folder.
  setup.reset();
  QVERIFY2(!saved, "the save succeeded");
  QVERIFY2(message.contains(QStringLiteral("„%1”").arg(PlayersName(target))), qPrintable(message));
  QVERIFY2(message.contains(QStringLiteral("nem menthető")), qPrintable(message));
  if (failure == QLatin1String("wider than JPEG allows"))
    QVERIFY2(message.contains(QStringLiteral("65500 × 65500")), qPrintable(message));

  // For the folder case the thing to be kept is the file inside it, otherwise it is the target
  // itself.
  const QString kept = failure == QLatin1String("target is a folder") ? target + QStringLiteral("/inside.txt") : target;
  if (failure == QLatin1String("missing folder")) {
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("nowhere"))));
  } else {
    QFile file(kept);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), old);
    // Nothing left behind: the temporary file is gone.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 1);
  }
}

void TestPictures::FileExistsForFilesOnly() {
  const QString file = Write(QStringLiteral("exists.txt"), "x");
  // A file without contents is still a file, so it has to count as existing. A folder does not,
  // even when its name ends in .jpg.
  const QString empty = Write(QStringLiteral("empty.txt"), QByteArray());
  QVERIFY(QDir(FDir.path()).mkpath(QStringLiteral("folder.jpg")));
  QVERIFY(FileExists(file));
  QVERIFY(FileExists(empty));
  QVERIFY(!FileExists(Path(QStringLiteral("folder.jpg"))));
  QVERIFY(!FileExists(Path(QStringLiteral("missing.jpg"))));
  QVERIFY(!FileExists(QString()));
}

void TestPictures::NewBitmapChecksSize_data() {
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("height");
  QTest::addColumn<bool>("made");
  QTest::newRow("1 x 1") << 1 << 1 << true;
  QTest::newRow("640 x 480") << 640 << 480 << true;
  QTest::newRow("zero width") << 0 << 10 << false;
  QTest::newRow("zero height") << 10 << 0 << false;
  QTest::newRow("negative") << -5 << 10 << false;
  QTest::newRow("over the cap") << 16385 << 16384 << false;
  // Each side fits an int, but their product is 4000000000000000000, so the check cannot be done
  // in 32 bits: a wrapped product could look small.
  QTest::newRow("far over the cap") << 2000000000 << 2000000000 << false;
}

void TestPictures::NewBitmapChecksSize() {
  QFETCH(int, width);
  QFETCH(int, height);
  QFETCH(bool, made);
  try {
    const QImage bitmap = NewBitmap(width, height);
    // Reached just when no exception came, so it fails for the rows whose size should have been
    // refused. The catch block checks the opposite case.
    QVERIFY(made);
    QCOMPARE(bitmap.size(), QSize(width, height));
    QCOMPARE(bitmap.format(), QImage::Format_RGB32);
  } catch (const EPlatformError &e) {
    QVERIFY2(!made, qPrintable(e.Message()));
    // The message has to contain the width in plain digits, without separators between the
    // thousands.
    QVERIFY2(e.Message().contains(QString::number(width)), qPrintable(e.Message()));
  }
}

// Large bitmaps live in memory of their own (for huge pages); copies must still detach
// and the memory must go when the last copy does.
void TestPictures::LargeBitmapBehavesAsAnyOther() {
  QImage copy;
  {
    // The inner block ends the life of the first bitmap, so the checks after it read pixels that
    // the copy alone keeps.
    QImage bitmap = NewBitmap(2048, 2048);
    bitmap.fill(qRgb(1, 2, 3));
    bitmap.setPixel(2047, 2047, qRgb(9, 9, 9));
    copy = bitmap;
    // Writing makes the copy separate from the original. Each must then have its own first pixel,
    // and the copy must have taken over the pixel set at the far corner.
    copy.setPixel(0, 0, qRgb(7, 7, 7));
    QCOMPARE(bitmap.pixel(0, 0), qRgb(1, 2, 3));
    QCOMPARE(copy.pixel(2047, 2047), qRgb(9, 9, 9));
    const QImage shared = bitmap;
    // constBits does not detach, so equal addresses show that a plain copy still shares the
    // pixels.
    QCOMPARE(shared.constBits(), bitmap.constBits());
  }
  QCOMPARE(copy.pixel(0, 0), qRgb(7, 7, 7));
  // Each pixel of the result stands for 32 x 32 of the original, and (10, 10) is far from both
  // changed corners, so it has the fill colour.
  QCOMPARE(copy.scaled(64, 64).pixel(10, 10), qRgb(1, 2, 3));
  // The same sizes that make NewBitmap throw give a null image here, so a caller of AllocateBitmap
  // has to test the result.
  QVERIFY(AllocateBitmap(0, 10).isNull());
  QVERIFY(AllocateBitmap(16385, 16384).isNull());
}

// A tile's piece shares the picture's pixels; drawing on it copies it first.
void TestPictures::SharedPartIsAViewUntilWritten() {
  QImage picture = NewBitmap(2048, 1536);
  picture.fill(qRgb(10, 20, 30));
  picture.setPixel(700, 300, qRgb(1, 2, 3));
  QImage part = ShareBitmap(picture, QRect(600, 250, 300, 200));
  QCOMPARE(part.size(), QSize(300, 200));
  // Equal addresses show that nothing was copied. The part begins at (600, 250), so its pixel
  // (100, 50) is the picture's (700, 300), at 4 bytes a pixel.
  QCOMPARE(part.constScanLine(50) + 100 * 4, picture.constScanLine(300) + 700 * 4);
  QCOMPARE(part.pixel(100, 50), qRgb(1, 2, 3));
  picture = QImage(); // the part keeps the pixels alive
  QCOMPARE(part.pixel(100, 50), qRgb(1, 2, 3));
  // A part of a part: its (0, 0) is the (100, 50) of the one above.
  QImage again = ShareBitmap(part, QRect(100, 50, 2, 2));
  // Writing has to copy first. If it wrote through, the pixel of the part would change too.
  again.setPixel(0, 0, qRgb(4, 5, 6));
  QCOMPARE(part.pixel(100, 50), qRgb(1, 2, 3));
  QCOMPARE(again.pixel(0, 0), qRgb(4, 5, 6));
}

// Saving streams the encoded bytes into the file: the same bytes as encoding in memory,
// over many 64 KB pieces, and a device that takes nothing is a failed write.
void TestPictures::JpegStreamsToDevice() {
  QImage picture = NewBitmap(600, 400); // noise: hundreds of kilobytes as JPEG
  quint32 noise = 3;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      noise = noise * 1664525u + 1013904223u;
      // The upper 24 bits of the state become the colour, and the top byte is set to opaque.
      picture.setPixel(x, y, 0xFF000000u | (noise >> 8));
    }
  QByteArray inMemory;
  QVERIFY(EncodeJpeg(picture, 90, &inMemory));
  // More than three pieces of 64 KB, so the output buffer has to be emptied several times and not
  // just at the end.
  QVERIFY(inMemory.size() > 3 * 65536);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QVERIFY(EncodeJpegToDevice(picture, 90, &buffer));
  QCOMPARE(buffer.data(), inMemory);

  QBuffer closed; // not open: every write fails
  TJpegError error = jeNone;
  QVERIFY(!EncodeJpegToDevice(picture, 90, &closed, &error));
  // The cause has to be reported as a failed write, since the picture itself can be encoded.
  QCOMPARE(error, jeWriteFailed);
}

ZORVANKA_TEST_MAIN(TestPictures)
#include "tst_pictures.moc"

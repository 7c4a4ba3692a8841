// Benchmark of the game with photo-like pictures of growing size: opening (baseline and
// progressive JPEG, BMP), the New-game preview, building and painting the board, a move,
// the "Jelenlegi" viewer, saving, and the peak memory of whole games. Every figure is a
// ratio against a reference measured in the same run: djpeg and cjpeg on the same files,
// a plain memory copy of the picture, a plain write of the same bytes; memory as a
// multiple of the decoded picture's bytes above the idle program, measured in a child.
//
//   bench_game                    one 6000 x 4000 picture, a table of one column
//   bench_game --size 8000x6000   another size
//   bench_game --mp 6,12,24,48    photo-like pictures of these many megapixels (3:2)
//   bench_game --quick            a small picture, once: only proves that everything works
//   bench_game --repeat N         runs of each timed step (the best is shown)
//   bench_game --memory FILE      (child) two whole games with FILE; prints the peaks
#include "bench/PhotoLike.h"
#include "bench/Timing.h"
#include "tests/Probe.h"

#include "common/uKonstansok.h"
#include "forms/FrmEredeti.h"
#include "forms/FrmJelenlegi.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

[[noreturn]] void Fail(const QString &AWhat) {
  std::fprintf(stderr, "bench_game: %s\n", qPrintable(AWhat));
  std::exit(1);
}

// A 3:2 picture of about this many megapixels, both sides even.
QSize SizeOfMegapixels(double AMegapixels) {
  const double height = std::sqrt(AMegapixels * 1e6 / 1.5);
  const int h = std::max(2, int(std::lround(height / 2)) * 2);
  return QSize(std::max(2, int(std::lround(h * 1.5 / 2)) * 2), h);
}

// Runs a command, best of ARepeats, in milliseconds (with its start-up, as a player's
// tool would pay it).
double RunTool(int ARepeats, const QString &AProgram, const QStringList &AArguments) {
  return Best(ARepeats, [&] {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(AProgram, AArguments);
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
      Fail(QStringLiteral("%1 failed: %2").arg(AProgram, QString::fromLocal8Bit(process.readAllStandardError())));
  });
}

QString Tool(const char *AName) {
  const QString path = QStandardPaths::findExecutable(QLatin1String(AName));
  if (path.isEmpty())
    Fail(QStringLiteral("%1 is missing (Debian: libjpeg-turbo-progs)").arg(QLatin1String(AName)));
  return path;
}

// Resident memory now and at its peak, in bytes, from /proc/self/status.
qint64 StatusBytes(const char *AField) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return -1;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith(AField))
      return line.mid(int(std::strlen(AField))).trimmed().split(' ').value(0).toLongLong() * 1024;
  return -1;
}

// Makes the peak resident figure start again from the present.
void ResetPeak() {
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  if (clear.open(QIODevice::WriteOnly))
    clear.write("5");
}

// Runs AAction on the next modal window that comes up (checked from its own event loop).
void OnNextModal(std::function<void(QWidget *)> AAction, QWidget *AOld = nullptr) {
  auto *timer = new QTimer;
  timer->setInterval(1);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, AAction, AOld] {
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || modal == AOld || !modal->isVisible())
      return;
    timer->stop();
    timer->deleteLater();
    AAction(modal);
  });
  timer->start();
}

// The largest division the picture allows in this window, as the New-game dialog finds it.
TDivision Largest(TVezerlo *AController, QSize APicture) {
  const double scale = AController->FitScale(APicture.width(), APicture.height());
  return {int(Truncated(APicture.width() * TExtended(scale) / MinTileSize)),
          int(Truncated(APicture.height() * TExtended(scale) / MinTileSize))};
}

// One whole game as a player plays it: open the picture in the New-game dialog, look at
// the preview, take the largest division, "Ok", both viewers, and a save from the second.
void PlayGame(TFormFo &AForm, const QString &AFile, const QString &ASaveAs) {
  TVezerlo *controller = AForm.Vezerlo();
  TPictureDialog::SetExecuteHook([&](TPictureDialog &ADialog) {
    ADialog.FileName = ADialog.Kind() == TPictureDialog::dkOpen ? AFile : ASaveAs;
    ADialog.FilterIndex = 2;
    return true;
  });
  OnNextModal([](QWidget *AModal) {
    auto *dialog = static_cast<TFormUj *>(AModal);
    dialog->btMegnyitas->click();
    dialog->repaint();
    dialog->seVizszintes->SetValue(dialog->seVizszintes->MaxValue());
    dialog->seFuggoleges->SetValue(dialog->seFuggoleges->MaxValue());
    dialog->repaint();
    dialog->btOk->click();
  });
  controller->NewGame();
  AForm.Client()->repaint();
  OnNextModal([](QWidget *AModal) {
    AModal->repaint();
    static_cast<TFormOk *>(AModal)->btOk->click();
  });
  controller->ShowSolved();
  OnNextModal([](QWidget *AModal) {
    auto *viewer = static_cast<TFormJelenlegi *>(AModal);
    viewer->repaint();
    viewer->btMentes->click();
    viewer->btOk->click();
  });
  controller->ShowCurrent();
  TPictureDialog::SetExecuteHook(nullptr);
}

struct TMemory {
  double First = -1, Second = -1;
};

// The child's side: two whole games with the same picture, the second replacing the first.
int MemoryChild(const QString &AFile) {
  TFormFo form;
  form.show();
  for (int i = 0; i < 20; ++i)
    TApplication::ProcessMessages();
  TApplication::SetMessageBoxHook([](const QString &AText, const QString &) {
    std::fprintf(stderr, "message: %s\n", qPrintable(AText));
    return int(mrOk);
  });
  QTemporaryDir dir;
  const QString saveAs = dir.filePath(QStringLiteral("saved.jpg"));
  const qint64 idle = StatusBytes("VmRSS:");
  ResetPeak();
  PlayGame(form, AFile, saveAs);
  const qint64 first = StatusBytes("VmHWM:");
  ResetPeak();
  PlayGame(form, AFile, saveAs);
  const qint64 second = StatusBytes("VmHWM:");
  const QImage &picture = TVezerloProbe(form.Vezerlo()).Picture()->Bitmap();
  std::printf("%lld %lld %lld %lld\n", (long long)idle, (long long)first, (long long)second,
              (long long)picture.sizeInBytes());
  return 0;
}

TMemory MeasureMemory(const QString &AFile) {
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory"), AFile});
  if (!child.waitForFinished(600000) || child.exitCode() != 0)
    Fail(QStringLiteral("the memory run failed for %1").arg(AFile));
  const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
  if (figures.size() != 4)
    Fail(QStringLiteral("the memory run said nothing for %1").arg(AFile));
  const double idle = figures[0].toDouble(), decoded = figures[3].toDouble();
  return {(figures[1].toDouble() - idle) / decoded, (figures[2].toDouble() - idle) / decoded};
}

// One picture size: the column of the table.
struct TColumn {
  QSize Size;
  TDivision Division;
  double Memcpy = 0, Djpeg = 0, DjpegProgressive = 0, Cjpeg = 0, PlainWrite = 0;
  double OpenBaseline = 0, OpenProgressive = 0, OpenBmp = 0;
  double PreviewDraw = 0, PreviewPaint = 0, Build = 0, BoardPaint = 0, Move = 0, ShowCurrent = 0;
  double SaveJpeg = 0, SaveBmp = 0;
  TMemory MemBaseline, MemProgressive, MemBmp;
};

TColumn Measure(TFormFo &AForm, QSize ASize, int ARepeats, const QString &AFolder) {
  TColumn c;
  c.Size = ASize;
  TVezerlo *controller = AForm.Vezerlo();
  TVezerloProbe probe(controller);
  const QString stem = QStringLiteral("%1/photo-%2x%3").arg(AFolder).arg(ASize.width()).arg(ASize.height());
  const QString bmp = stem + QStringLiteral(".bmp"), jpeg = stem + QStringLiteral(".jpg"),
                progressive = stem + QStringLiteral("-progressive.jpg");
  {
    const QImage made = PhotoLikePicture(ASize.width(), ASize.height());
    SaveBitmapToFile(made, bmp);
  }
  // The JPEG files come from libjpeg's own tool: one baseline, one progressive.
  const QString cjpeg = Tool("cjpeg"), djpeg = Tool("djpeg");
  RunTool(1, cjpeg, {QStringLiteral("-quality"), QStringLiteral("90"), QStringLiteral("-outfile"), jpeg, bmp});
  RunTool(1, cjpeg,
          {QStringLiteral("-quality"), QStringLiteral("90"), QStringLiteral("-progressive"), QStringLiteral("-outfile"),
           progressive, bmp});

  // Opening, each against its reference; djpeg and the program take turns.
  TPicture picture;
  c.Djpeg = RunTool(ARepeats, djpeg, {QStringLiteral("-outfile"), QStringLiteral("/dev/null"), jpeg});
  c.OpenBaseline = Best(ARepeats, [&] { picture.LoadFromFile(jpeg); });
  c.DjpegProgressive = RunTool(ARepeats, djpeg, {QStringLiteral("-outfile"), QStringLiteral("/dev/null"), progressive});
  c.OpenProgressive = Best(ARepeats, [&] { picture.LoadFromFile(progressive); });
  c.OpenBmp = Best(ARepeats, [&] { picture.LoadFromFile(bmp); });
  const QImage photo = picture.Bitmap();
  picture = TPicture();

  // The reference for the pixel work: a plain copy of every pixel of the picture.
  const size_t bytes = size_t(photo.sizeInBytes());
  {
    std::vector<uchar> target(bytes, 1);
    c.Memcpy = Best(ARepeats, [&] { std::memcpy(target.data(), photo.constBits(), bytes); });
  }
  c.Division = Largest(controller, ASize);

  // The New-game preview: crop, fit and grid lines, then its first paint.
  {
    TFormUj dialog(controller);
    controller->PlaceDialog(&dialog);
    dialog.show();
    TApplication::ProcessMessages();
    const TRect rect = TFormUjProbe(&dialog).PreviewRect();
    probe.SetCandidate(photo);
    c.PreviewDraw = Best(ARepeats, [&] { controller->DrawPreview(dialog.Image1, c.Division, rect); });
    c.PreviewPaint = Best(1, [&] { dialog.Image1->repaint(); });
    probe.NewPicture().reset();
  }

  // The board, its first paint, and a move with its repaint.
  double build = 1e300, paint = 1e300;
  for (int i = 0; i < ARepeats; ++i) {
    build = std::min(build, Best(1, [&] { probe.StartGame(photo, c.Division); }));
    paint = std::min(paint, Best(1, [&] { AForm.Client()->repaint(); }));
  }
  c.Build = build;
  c.BoardPaint = paint;
  TApplication::SetMessageBoxHook([](const QString &, const QString &) { return int(mrOk); });
  const int gapRow = controller->Board().GapRow(), gapCol = controller->Board().GapCol();
  const int row = gapRow > 0 ? gapRow - 1 : gapRow + 1;
  const int tile = controller->Board().Number(row, gapCol);
  c.Move = Best(ARepeats * 10, [&] {
    controller->TileClicked(tile); // there and back again by turns
    TApplication::ProcessMessages();
  });

  // The "Jelenlegi" viewer: the arrangement composed, the dialog up and painted.
  c.ShowCurrent = Best(ARepeats, [&] {
    OnNextModal([](QWidget *AModal) {
      AModal->repaint();
      static_cast<TFormOk *>(AModal)->btOk->click();
    });
    controller->ShowCurrent();
  });

  // Saving, against cjpeg on the same pixels and a plain write of the same bytes.
  const QString savedJpeg = stem + QStringLiteral("-saved.jpg"), savedBmp = stem + QStringLiteral("-saved.bmp");
  c.Cjpeg = RunTool(ARepeats, cjpeg,
                    {QStringLiteral("-quality"), QStringLiteral("90"), QStringLiteral("-baseline"),
                     QStringLiteral("-outfile"), savedJpeg, bmp});
  c.SaveJpeg = Best(ARepeats, [&] { SaveJpegToFile(photo, savedJpeg); });
  c.SaveBmp = Best(ARepeats, [&] { SaveBitmapToFile(photo, savedBmp); });
  {
    QFile file(savedBmp);
    if (!file.open(QIODevice::ReadOnly))
      Fail(QStringLiteral("cannot read %1").arg(savedBmp));
    const QByteArray written = file.readAll();
    const QString plain = stem + QStringLiteral("-plain.bmp");
    c.PlainWrite = Best(ARepeats, [&] {
      QFile out(plain);
      if (!out.open(QIODevice::WriteOnly) || out.write(written) != written.size())
        Fail(QStringLiteral("cannot write %1").arg(plain));
    });
    QFile::remove(plain);
  }
  QFile::remove(savedJpeg);
  QFile::remove(savedBmp);
  TVezerloProbe(controller).FreeGame();
  TApplication::SetMessageBoxHook(nullptr);

  c.MemBaseline = MeasureMemory(jpeg);
  c.MemProgressive = MeasureMemory(progressive);
  c.MemBmp = MeasureMemory(bmp);
  QFile::remove(jpeg);
  QFile::remove(progressive);
  QFile::remove(bmp);
  return c;
}

void PrintTable(const std::vector<TColumn> &AColumns, QSize AClient) {
  std::printf("Client area %d x %d. Ratios: time of the step / time of the reference in the same run.\n\n",
              AClient.width(), AClient.height());
  std::printf("| figure |");
  for (const TColumn &c : AColumns)
    std::printf(" %s MP |", qPrintable(QString::number(double(c.Size.width()) * c.Size.height() / 1e6, 'g', 2)));
  std::printf("\n| --- |");
  for (size_t i = 0; i < AColumns.size(); ++i)
    std::printf(" ---: |");
  std::printf("\n");
  auto row = [&](const char *AName, const std::function<QString(const TColumn &)> &AValue) {
    std::printf("| %s |", AName);
    for (const TColumn &c : AColumns)
      std::printf(" %s |", qPrintable(AValue(c)));
    std::printf("\n");
  };
  auto ratio = [](double A) { return QString::number(A, 'f', 2); };
  row("picture (pixels), largest division", [](const TColumn &c) {
    return QStringLiteral("%1×%2, %3×%4").arg(c.Size.width()).arg(c.Size.height()).arg(c.Division.Columns).arg(c.Division.Rows);
  });
  row("open baseline JPEG / djpeg", [&](const TColumn &c) { return ratio(c.OpenBaseline / c.Djpeg); });
  row("open progressive JPEG / djpeg", [&](const TColumn &c) { return ratio(c.OpenProgressive / c.DjpegProgressive); });
  row("open BMP / memcpy", [&](const TColumn &c) { return ratio(c.OpenBmp / c.Memcpy); });
  row("New-game preview: draw / memcpy", [&](const TColumn &c) { return ratio(c.PreviewDraw / c.Memcpy); });
  row("New-game preview: first paint / memcpy", [&](const TColumn &c) { return ratio(c.PreviewPaint / c.Memcpy); });
  row("building the board / memcpy", [&](const TColumn &c) { return ratio(c.Build / c.Memcpy); });
  row("first paint of the board / memcpy", [&](const TColumn &c) { return ratio(c.BoardPaint / c.Memcpy); });
  row("one move with its repaint / memcpy", [&](const TColumn &c) { return ratio(c.Move / c.Memcpy); });
  row("one move with its repaint (ms)", [](const TColumn &c) { return QString::number(c.Move, 'f', 2); });
  row("ShowCurrent (compose, show, paint) / memcpy", [&](const TColumn &c) { return ratio(c.ShowCurrent / c.Memcpy); });
  row("save JPEG / cjpeg -quality 90 -baseline", [&](const TColumn &c) { return ratio(c.SaveJpeg / c.Cjpeg); });
  row("save BMP / plain write of the bytes", [&](const TColumn &c) { return ratio(c.SaveBmp / c.PlainWrite); });
  row("peak memory, first game, baseline / decoded", [&](const TColumn &c) { return ratio(c.MemBaseline.First); });
  row("peak memory, first game, progressive / decoded", [&](const TColumn &c) { return ratio(c.MemProgressive.First); });
  row("peak memory, first game, BMP / decoded", [&](const TColumn &c) { return ratio(c.MemBmp.First); });
  row("peak memory, second game, baseline / decoded", [&](const TColumn &c) { return ratio(c.MemBaseline.Second); });
  row("peak memory, second game, progressive / decoded", [&](const TColumn &c) { return ratio(c.MemProgressive.Second); });
  row("peak memory, second game, BMP / decoded", [&](const TColumn &c) { return ratio(c.MemBmp.Second); });
  row("references (ms): memcpy, djpeg, djpeg progr., cjpeg, write", [](const TColumn &c) {
    return QStringLiteral("%1, %2, %3, %4, %5")
        .arg(c.Memcpy, 0, 'f', 1)
        .arg(c.Djpeg, 0, 'f', 0)
        .arg(c.DjpegProgressive, 0, 'f', 0)
        .arg(c.Cjpeg, 0, 'f', 0)
        .arg(c.PlainWrite, 0, 'f', 0);
  });
}

} // namespace

int main(int argc, char **argv) {
  TApplication application(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  std::vector<QSize> sizes;
  int repeats = 3;
  for (int i = 1; i < args.size(); ++i) {
    const QString &arg = args[i];
    const QString next = i + 1 < args.size() ? args[i + 1] : QString();
    if (arg == QLatin1String("--memory"))
      return MemoryChild(next);
    if (arg == QLatin1String("--quick")) {
      sizes = {QSize(600, 400)};
      repeats = 1;
    } else if (arg == QLatin1String("--size") && next.contains(QLatin1Char('x'))) {
      sizes.push_back(QSize(next.section(QLatin1Char('x'), 0, 0).toInt(), next.section(QLatin1Char('x'), 1, 1).toInt()));
      ++i;
    } else if (arg == QLatin1String("--mp") && !next.isEmpty()) {
      for (const QString &mp : next.split(QLatin1Char(',')))
        sizes.push_back(SizeOfMegapixels(mp.toDouble()));
      ++i;
    } else if (arg == QLatin1String("--repeat") && next.toInt() > 0) {
      repeats = next.toInt();
      ++i;
    } else {
      Fail(QStringLiteral("unknown argument %1 (see the top of bench/bench_game.cpp)").arg(arg));
    }
  }
  if (sizes.empty())
    sizes = {QSize(6000, 4000)};
  for (const QSize &size : sizes)
    if (size.width() < 200 || size.height() < 200)
      Fail(QStringLiteral("a picture of %1 x %2 is too small for a game").arg(size.width()).arg(size.height()));

  TFormFo form;
  form.show();
  for (int i = 0; i < 20; ++i)
    TApplication::ProcessMessages();
  QTemporaryDir folder;
  std::vector<TColumn> columns;
  for (const QSize &size : sizes) {
    std::fprintf(stderr, "bench_game: %d x %d...\n", size.width(), size.height());
    columns.push_back(Measure(form, size, repeats, folder.path()));
  }
  PrintTable(columns, QSize(form.ClientWidth(), form.ClientHeight()));
  return 0;
}

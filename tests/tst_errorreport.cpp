// The error report: an exception from a menu command, a key, a dialog's show or change
// event or a button, and every failed opening or saving, is shown where the handler was
// called and the program goes on. In the sanitizer build the run must also end without a
// leak, which is what catching before the window system's event delivery buys.
#include "common/uKonstansok.h"
#include "forms/FrmJelenlegi.h"
#include "forms/FrmUj.h"
#include "tests/GameFixture.h"
#include "tests/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QScopeGuard>
#include <QStorageInfo>
#include <QtTest>
#include <stdexcept>

namespace {
const QString InjectedText = QStringLiteral("A befejezés jelzése nem sikerült.");
const QString WrongOwnerText =
    QStringLiteral("Érvénytelen típuskonverzió: az ablak tulajdonosa nem a játékvezérlő.");

QByteArray ReadAll(const QString &AFileName) {
  QFile file(AFileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

void WriteAll(const QString &AFileName, const QByteArray &AData) {
  QFile file(AFileName);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(AData), AData.size());
}
} // namespace

class TestErrorReport : public TGameFixture {
  Q_OBJECT

  // The tiles' numbers row by row, to see that the game is where it was.
  QString Board() {
    QStringList numbers;
    for (const auto &row : FForm->Vezerlo()->Tiles())
      for (const auto &tile : row)
        numbers << (tile ? QString::number(tile->Tag()) : QStringLiteral("-"));
    return numbers.join(QLatin1Char(' '));
  }

  // The program goes on: events are handled, and a key still reaches the board.
  void CheckTheProgramGoesOn() {
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(Screen::Cursor(), crDefault);
    bool timerRan = false;
    QTimer::singleShot(0, this, [&timerRan] { timerRan = true; });
    QTRY_VERIFY(timerRan);
    const TTabla &board = FForm->Vezerlo()->Board();
    if (FForm->Vezerlo()->Tiles().empty() || board.Solved())
      return;
    const QString before = Board();
    const int gapRow = board.GapRow(), gapCol = board.GapCol();
    QTest::keyClick(FForm.get(), gapCol + 1 < board.Division().Columns ? Qt::Key_Left : Qt::Key_Right);
    QVERIFY(Board() != before);
    QVERIFY(board.GapRow() == gapRow && board.GapCol() != gapCol);
  }

private slots:
  void cleanup() {
    TGameFixture::cleanup();
    QCOMPARE(StrayWindows(), QList<QWidget *>()); // every dialog was released
  }

  void anExceptionFromAHandler_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("reports");
    // "Jelenlegi..." by its key: the game's picture is too small for its division, so the
    // composed picture has no pixels.
    QTest::newRow("menu command") << "menu" << QStringList{QStringLiteral("Érvénytelen képméret: 0 × 0 képpont.")};
    // The arrow key that solves the board; showing the completion fails.
    QTest::newRow("key") << "key" << QStringList{SolvedText, InjectedText};
    // A New-game dialog whose owner is not the game controller fails in each of its
    // handlers that needs the controller: when shown, on a change, on "Megnyitás...".
    QTest::newRow("dialog show event") << "show" << QStringList{WrongOwnerText};
    QTest::newRow("dialog change event") << "change" << QStringList{WrongOwnerText, WrongOwnerText};
    QTest::newRow("button") << "button" << QStringList{WrongOwnerText, WrongOwnerText};
  }
  void anExceptionFromAHandler() {
    QFETCH(QString, source);
    QFETCH(QStringList, reports);
    QStringList shown;
    QStringList captions;
    TApplication::SetMessageBoxHook([&](const QString &AText, const QString &ACaption) {
      shown << AText;
      captions << ACaption;
      if (AText == SolvedText)
        throw EPlatformError(InjectedText);
      return int(mrOk);
    });
    auto restore = qScopeGuard([] { TApplication::SetMessageBoxHook(nullptr); });

    if (source == QLatin1String("menu")) {
      Probe().StartGame(PatternImage(2, 2), {3, 3}, {3, 3});
      Screen::SetCursor(crDefault);
      QTest::keyClick(FForm.get(), Qt::Key_J);
    } else if (source == QLatin1String("key")) {
      Probe().StartGame(PatternImage(300, 200), {2, 2}, {4, 4});
      Probe().MakeBoard(QStringLiteral("1 2 / 4 3"));
      QTest::keyClick(FForm.get(), Qt::Key_Left); // tile 3 moves left into the gap: solved
      QVERIFY(Probe().Solved());
    } else {
      Probe().StartGame(PatternImage(300, 200), {2, 2}, {4, 4});
      TFormUj dialog(FForm.get());
      dialog.SetDivision({2, 2}, {4, 4});
      TModalAnswer answer([&](QWidget *) {
        if (source == QLatin1String("change")) {
          dialog.seVizszintes->setFocus();
          QTest::keyClick(dialog.seVizszintes, Qt::Key_Up);
          QCOMPARE(dialog.seVizszintes->Value(), 3);
        } else if (source == QLatin1String("button")) {
          QTest::mouseClick(dialog.btMegnyitas, Qt::LeftButton);
        }
        QVERIFY(dialog.isVisible()); // the dialog is still there
        QTest::mouseClick(dialog.btMegse, Qt::LeftButton);
      });
      QCOMPARE(dialog.ShowModal(), int(mrCancel));
      QVERIFY(answer.Fired());
    }
    QCOMPARE(shown, reports);
    QCOMPARE(captions.last(), QStringLiteral("Zorvanka"));
    CheckTheProgramGoesOn();
  }

  // The boundary called from plain code, outside any event: the handler's exception is
  // reported once, right there, and goes no further, so the code after the call runs. An
  // exception let through would reach the application's last-resort catch in event
  // delivery instead, which shows the same text: only a call from outside events tells.
  void theHandlerBoundaryKeepsTheException_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("report");
    QTest::newRow("the program's error") << 0 << InjectedText;
    QTest::newRow("out of memory") << 1 << QStringLiteral("Nincs elég memória a művelethez.");
    QTest::newRow("a standard exception") << 2 << QStringLiteral("vector::at");
    QTest::newRow("anything else") << 3 << QStringLiteral("Ismeretlen hiba történt.");
  }
  void theHandlerBoundaryKeepsTheException() {
    QFETCH(int, kind);
    QFETCH(QString, report);
    QStringList shown;
    TApplication::SetMessageBoxHook([&](const QString &AText, const QString &) {
      shown << AText;
      return int(mrOk);
    });
    auto restore = qScopeGuard([] { TApplication::SetMessageBoxHook(nullptr); });
    bool returned = true;
    bool goneOn = false;
    try {
      returned = CallHandler([kind] {
        switch (kind) {
        case 0: throw EPlatformError(InjectedText);
        case 1: throw std::bad_alloc();
        case 2: throw std::out_of_range("vector::at");
        default: throw 42;
        }
      });
      goneOn = true;
    } catch (...) {
      QFAIL("the exception left the handler boundary");
    }
    QVERIFY(!returned);
    QVERIFY(goneOn);
    QCOMPARE(shown, QStringList{report});
  }

  void aFailedOpeningIsReportedAndChangesNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    QByteArray noise(3000, '\0');
    for (int i = 0; i < noise.size(); ++i)
      noise[i] = char((i * 7919 + 13) % 251);
    QByteArray bmp;
    {
      QBuffer buffer(&bmp);
      buffer.open(QIODevice::WriteOnly);
      PatternImage(40, 30).save(&buffer, "BMP");
    }
    QTest::newRow("random bytes") << "zaj.jpg" << noise << "a fájl nem JPEG-kép, vagy sérült";
    QTest::newRow("empty file") << "ures.bmp" << QByteArray() << "a fájl üres.";
    QTest::newRow("cut header") << "csonka.bmp" << bmp.left(20) << "";
    QTest::newRow("BMP named .jpg") << "bmp.jpg" << bmp << "a fájl nem JPEG-kép, vagy sérült";
    QTest::newRow("unknown kind") << "kep.gif" << bmp << "ismeretlen képformátum";
  }
  void aFailedOpeningIsReportedAndChangesNothing() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    const QString path = FDir->filePath(name);
    WriteAll(path, content);
    Probe().StartGame(PatternImage(300, 200), {3, 2}, {6, 4});
    const QString board = Board();
    const qint64 picture = Probe().Picture()->Bitmap().cacheKey();
    TMessageLog log;
    TFileDialogScript files({{path, 1}});
    QImage preview;
    TModalAnswer answer([&](QWidget *AModal) {
      auto *dialog = qobject_cast<TFormUj *>(AModal);
      QVERIFY(dialog);
      preview = dialog->Image1->Bitmap();
      QTest::mouseClick(dialog->btMegnyitas, Qt::LeftButton);
      QCOMPARE(log.Count(), 1);
      QVERIFY2(log.Texts[0].startsWith(QStringLiteral("A(z) „%1” kép nem nyitható meg: ").arg(path)),
               qPrintable(log.Texts[0]));
      QVERIFY2(log.Texts[0].contains(reason), qPrintable(log.Texts[0]));
      QCOMPARE(dialog->Image1->Bitmap(), preview); // the dialog keeps its picture
      QCOMPARE(dialog->seVizszintes->Value(), 3);
      QTest::mouseClick(dialog->btMegse, Qt::LeftButton);
    });
    FForm->Uj->trigger();
    QVERIFY(answer.Fired());
    QVERIFY(!preview.isNull());
    QCOMPARE(Board(), board);
    QCOMPARE(Probe().Picture()->Bitmap().cacheKey(), picture);
    CheckTheProgramGoesOn();
  }

  void aFailedSaveIsReportedAndWritesNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing folder, BMP") << "nincs/kep.bmp" << 1 << "mappa nem létezik.";
    QTest::newRow("missing folder, JPEG") << "nincs/kep.jpg" << 2 << "mappa nem létezik.";
    QTest::newRow("a folder's name") << "mappa" << 1 << "ilyen nevű mappa van már.";
  }
  void aFailedSaveIsReportedAndWritesNothing() {
    QFETCH(QString, name);
    QFETCH(int, entry);
    QFETCH(QString, reason);
    QVERIFY(QDir(FDir->path()).mkdir(QStringLiteral("mappa")));
    const QString path = FDir->filePath(name);
    Probe().StartGame(PatternImage(300, 200), {3, 2}, {6, 4});
    const QString board = Board();
    TMessageLog log;
    TFileDialogScript files({{path, entry}});
    TModalAnswer answer([&](QWidget *AModal) {
      auto *viewer = qobject_cast<TFormJelenlegi *>(AModal);
      QVERIFY(viewer);
      QTest::mouseClick(viewer->btMentes, Qt::LeftButton);
      QCOMPARE(log.Count(), 1);
      QVERIFY2(log.Texts[0].startsWith(QStringLiteral("A(z) „%1” fájl nem menthető: ").arg(path)),
               qPrintable(log.Texts[0]));
      QVERIFY2(log.Texts[0].endsWith(reason), qPrintable(log.Texts[0]));
      QVERIFY(viewer->isVisible());
      QTest::mouseClick(viewer->btOk, Qt::LeftButton);
    });
    QTest::keyClick(FForm.get(), Qt::Key_J);
    QVERIFY(answer.Fired());
    QCOMPARE(QDir(FDir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("mappa")});
    QCOMPARE(Board(), board);
    CheckTheProgramGoesOn();
  }

  void aFullDiskIsNamed_data() {
    QTest::addColumn<bool>("jpeg");
    QTest::newRow("BMP") << false;
    QTest::newRow("JPEG") << true;
  }
  void aFullDiskIsNamed() {
    QFETCH(bool, jpeg);
    const QString mountPoint = FDir->filePath(QStringLiteral("kicsi"));
    QVERIFY(QDir().mkpath(mountPoint));
    QString whyNot;
    const std::unique_ptr<TFileSetup> disk = MountSmallDisk(mountPoint, 256 * 1024, &whyNot);
    if (!disk)
      QSKIP(qPrintable(whyNot));

    // The old picture, then a filler that takes every block that is left.
    const QString target = mountPoint + (jpeg ? QStringLiteral("/kep.jpg") : QStringLiteral("/kep.bmp"));
    if (jpeg)
      SaveJpegToFile(PatternImage(60, 40), target);
    else
      SaveBitmapToFile(PatternImage(60, 40), target);
    const QByteArray old = ReadAll(target);
    {
      QFile filler(mountPoint + QStringLiteral("/kitolto"));
      QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
      const QByteArray block(4096, 'x');
      while (filler.write(block) == block.size()) {
      }
    }
    QCOMPARE(QStorageInfo(mountPoint).bytesAvailable(), 0);

    QString message;
    try {
      if (jpeg)
        SaveJpegToFile(PatternImage(300, 200), target);
      else
        SaveBitmapToFile(PatternImage(300, 200), target);
    } catch (const EPlatformError &e) {
      message = e.Message();
    }
    QCOMPARE(message, QStringLiteral("A(z) „%1” fájl nem menthető: nincs elég hely a lemezen.").arg(target));
    QCOMPARE(ReadAll(target), old); // byte for byte
    QCOMPARE(QDir(mountPoint).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QFileInfo(target).fileName(), QStringLiteral("kitolto")}));
  }
};

ZORVANKA_TEST_MAIN(TestErrorReport)
#include "tst_errorreport.moc"

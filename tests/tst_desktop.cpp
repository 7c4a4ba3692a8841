// The program on a desktop: its application id and icon, and pictures dropped onto the
// main window, which open in the New-game dialog as "Megnyitás..." would open them.
#include "common/uKonstansok.h"
#include "tests/GameFixture.h"
#include "tests/TestSupport.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QtTest>

namespace {

// What the New-game dialog shows of its picture.
struct TDialogState {
  QString Limits;
  int ColumnMax = 0, RowMax = 0;
  TDivision Division;
  bool OkEnabled = false;
  QImage Preview;
  QSize Picture;
  TCursor Cursor = crHourGlass;
};

} // namespace

class TestDesktop : public TGameFixture {
  Q_OBJECT

  // The drag sent to the main window's native window, which hands it to the widget under
  // the point (here a tile of the running game) and on to the one that takes drops.
  bool DragEnter(QMimeData *AData) {
    const QPoint point = FForm->Client()->mapTo(FForm.get(), QPoint(FForm->ClientWidth() / 2, FForm->ClientHeight() / 2));
    QDragEnterEvent enter(point, Qt::CopyAction | Qt::LinkAction, AData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(FForm->windowHandle(), &enter);
    const bool accepted = enter.isAccepted();
    QDragMoveEvent move(point + QPoint(1, 1), Qt::CopyAction | Qt::LinkAction, AData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(FForm->windowHandle(), &move);
    if (move.isAccepted() != accepted)
      qWarning("enter and move disagree");
    return accepted && move.isAccepted();
  }
  bool Drop(QMimeData *AData) {
    const QPoint point = FForm->Client()->mapTo(FForm.get(), QPoint(FForm->ClientWidth() / 2, FForm->ClientHeight() / 2));
    QDropEvent drop(point, Qt::CopyAction | Qt::LinkAction, AData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(FForm->windowHandle(), &drop);
    return drop.isAccepted();
  }

  static std::unique_ptr<QMimeData> Files(const QStringList &ANames) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString &name : ANames)
      urls << QUrl::fromLocalFile(name);
    data->setUrls(urls);
    return data;
  }

  // Answers the New-game dialog once its picture is in: records what it shows, then Mégse.
  static std::unique_ptr<TModalAnswer> RecordAndCancel(TDialogState *AState) {
    return std::make_unique<TModalAnswer>([AState](QWidget *AModal) {
      auto *d = qobject_cast<TFormUj *>(AModal);
      QVERIFY(d);
      LookWhen(
          d, [d] { return d->lbFelbontas->text() != QLatin1String("0x0") && Screen::Cursor() == crDefault; },
          [AState, d] {
            AState->Limits = d->lbFelbontas->text();
            AState->ColumnMax = d->seVizszintes->MaxValue();
            AState->RowMax = d->seFuggoleges->MaxValue();
            AState->Division = {d->seVizszintes->Value(), d->seFuggoleges->Value()};
            AState->OkEnabled = d->btOk->isEnabled();
            AState->Preview = d->Image1->Bitmap();
            AState->Picture = TVezerloProbe(d->Vezerlo()).NewPicture()->Bitmap().size();
            AState->Cursor = Screen::Cursor();
            QTest::mouseClick(d->btMegse, Qt::LeftButton);
          });
    });
  }

private slots:
  void cleanup() {
    TGameFixture::cleanup();
    QCOMPARE(StrayWindows(), QList<QWidget *>());
  }

  void theApplicationCarriesItsIdAndIcon() {
    QCOMPARE(QGuiApplication::desktopFileName(), ApplicationId);
    const QIcon icon = QApplication::windowIcon();
    // Every size drawn in the repository, each its own PNG rather than another scaled.
    const QDir icons(QDir::cleanPath(QStringLiteral(ZORVANKA_SOURCE_DIR "/desktop/icons")));
    const QStringList sizes = icons.entryList({QStringLiteral("*x*")}, QDir::Dirs);
    QVERIFY(sizes.contains(QStringLiteral("22x22")));
    for (const QString &folder : sizes) {
      const QImage png(icons.filePath(QStringLiteral("%1/%2.png").arg(folder, ApplicationId)));
      QVERIFY2(icon.availableSizes().contains(png.size()), qPrintable(folder));
      // Pixmaps hold premultiplied pixels; the PNG is compared in the same form.
      QVERIFY2(icon.pixmap(png.size()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied) ==
                   png.convertToFormat(QImage::Format_ARGB32_Premultiplied),
               qPrintable(folder));
    }
    // Every window has it: the main window and a dialog.
    QCOMPARE(FForm->windowIcon().cacheKey(), icon.cacheKey());
    TModalAnswer answer([&icon](QWidget *AModal) {
      QCOMPARE(AModal->windowIcon().cacheKey(), icon.cacheKey());
      AModal->close();
    });
    FForm->Nevjegy->trigger();
    QVERIFY(answer.Fired());
    // The same id names the desktop entry, the metainfo and the icon files.
    const QDir desktop(QDir::cleanPath(QStringLiteral(ZORVANKA_SOURCE_DIR "/desktop")));
    QVERIFY(desktop.exists(ApplicationId + QStringLiteral(".desktop")));
    QVERIFY(desktop.exists(QStringLiteral("icons/%1.svg").arg(ApplicationId)));
    QFile metainfo(desktop.filePath(ApplicationId + QStringLiteral(".metainfo.xml")));
    QVERIFY(metainfo.open(QIODevice::ReadOnly));
    const QByteArray xml = metainfo.readAll();
    QVERIFY(xml.contains("<id>" + ApplicationId.toUtf8() + "</id>"));
    QVERIFY(xml.contains("<launchable type=\"desktop-id\">" + ApplicationId.toUtf8() + ".desktop</launchable>"));
  }

  // A dropped picture opens in the New-game dialog exactly as "Új..." then "Megnyitás..."
  // with the same file: the same limits, the same preview; Mégse leaves the running game.
  void aDroppedPictureOpensTheNewGameDialog_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("running"); // a game runs
    QTest::addRow("BMP") << "kep.bmp" << true;
    QTest::addRow("JPG in capitals") << "FOTO.JPG" << true;
    QTest::addRow("jpeg in mixed case") << "foto.JpEg" << true;
    QTest::addRow("BMP, before the first game") << "kep.bmp" << false;
  }
  void aDroppedPictureOpensTheNewGameDialog() {
    QFETCH(QString, name);
    QFETCH(bool, running);
    const QString path = FDir->filePath(name);
    if (name.endsWith(QLatin1String("bmp"), Qt::CaseInsensitive))
      QVERIFY(PatternImage(640, 480).save(path, "BMP"));
    else
      SaveJpegToFile(PatternImage(640, 480), path);
    if (running)
      Probe().StartGame(PatternImage(400, 300), {4, 3}, {8, 6});
    auto probe = Probe();
    const TPicture *picture = probe.Picture().get();
    const QString arrangement = probe.Arrangement();

    // By the menu.
    TDialogState byMenu;
    {
      TFileDialogScript files({{path, 1}});
      auto answer = RecordAndCancel(&byMenu);
      TModalAnswer open([](QWidget *AModal) { qobject_cast<TFormUj *>(AModal)->btMegnyitas->click(); });
      FForm->Uj->trigger();
      QVERIFY(answer->Fired());
    }
    QVERIFY(!byMenu.Preview.isNull());
    QCOMPARE(byMenu.Picture, QSize(640, 480));

    // By a drop.
    TDialogState byDrop;
    TMessageLog log;
    {
      TFileDialogScript files({}); // a file dialog would be an error: it records itself
      auto answer = RecordAndCancel(&byDrop);
      auto data = Files({path});
      QVERIFY(DragEnter(data.get()));
      QVERIFY(Drop(data.get()));
      QTRY_VERIFY(answer->Fired());
      QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
      QCOMPARE(files.Seen.size(), 0);
    }
    QCOMPARE(log.Count(), 0);
    QCOMPARE(byDrop.Limits, byMenu.Limits);
    QCOMPARE(byDrop.ColumnMax, byMenu.ColumnMax);
    QCOMPARE(byDrop.RowMax, byMenu.RowMax);
    QCOMPARE(byDrop.Division, byMenu.Division);
    QCOMPARE(byDrop.Division, running ? (TDivision{4, 3}) : (TDivision{2, 2}));
    QVERIFY(byDrop.OkEnabled);
    QCOMPARE(byDrop.Picture, byMenu.Picture);
    QCOMPARE(byDrop.Preview, byMenu.Preview);
    QCOMPARE(byDrop.Cursor, crDefault);

    // Mégse: the running game goes on.
    QCOMPARE(probe.Picture().get(), picture);
    QCOMPARE(probe.Arrangement(), arrangement);
    QVERIFY(probe.NewPicture() == nullptr);
    QCOMPARE(Screen::Cursor(), crDefault);
  }

  // "Ok" after a drop starts the game with the dropped picture; a picture too small for a
  // game gets the same message as from "Megnyitás...".
  void aDroppedPictureStartsAGameOnOk() {
    const QString path = Bmp(QStringLiteral("nagy.bmp"), 600, 400);
    TModalAnswer answer([](QWidget *AModal) {
      auto *d = qobject_cast<TFormUj *>(AModal);
      LookWhen(d, [d] { return d->btOk->isEnabled(); }, [d] { QTest::mouseClick(d->btOk, Qt::LeftButton); });
    });
    auto data = Files({path});
    QVERIFY(DragEnter(data.get()));
    QVERIFY(Drop(data.get()));
    QTRY_VERIFY(answer.Fired());
    QTRY_COMPARE(Probe().Division(), (TDivision{2, 2}));
    QCOMPARE(Probe().Picture()->Bitmap().size(), QSize(600, 400));

    const QString small = Bmp(QStringLiteral("kicsi.bmp"), 60, 60);
    TMessageLog log;
    TModalAnswer cancel([](QWidget *AModal) {
      auto *d = qobject_cast<TFormUj *>(AModal);
      LookWhen(d, [] { return Screen::Cursor() == crDefault; }, [d] { d->close(); });
    });
    data = Files({small});
    QVERIFY(DragEnter(data.get()));
    QVERIFY(Drop(data.get()));
    QTRY_VERIFY(cancel.Fired());
    QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(log.Texts, QStringList{QString::asprintf(TooSmallFormat, MinDivision * MinTileSize)});
    QCOMPARE(Probe().Picture()->Bitmap().size(), QSize(600, 400));
  }

  // A dropped file that is refused, before the first game: its message (a picture too
  // small for a game) or the error report (one that cannot be read), then the New-game
  // dialog as "Új..." opens it, without a picture.
  void aRefusedDropOpensTheDialogWithoutAPicture_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::addRow("too small") << "kicsi.bmp" << QString::asprintf(TooSmallFormat, MinDivision * MinTileSize)
                               << "Hiba";
    QTest::addRow("not a JPEG inside") << "zaj.jpg" << "nem nyitható meg" << "Zorvanka";
  }
  void aRefusedDropOpensTheDialogWithoutAPicture() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    const QString path = name == QLatin1String("kicsi.bmp") ? Bmp(name, 60, 60) : FDir->filePath(name);
    if (!QFileInfo::exists(path)) {
      QFile noise(path);
      QVERIFY(noise.open(QIODevice::WriteOnly));
      noise.write(QByteArray(4096, '\x5a'));
    }
    TMessageLog log;
    TFileDialogScript files({});
    bool shown = false, okEnabled = true, noPreview = false;
    QString limits;
    TModalAnswer answer([&](QWidget *AModal) {
      auto *d = qobject_cast<TFormUj *>(AModal);
      QVERIFY(d);
      LookWhen(d, [] { return Screen::Cursor() == crDefault; }, [&, d] {
        shown = true;
        limits = d->lbFelbontas->text();
        okEnabled = d->btOk->isEnabled();
        noPreview = d->Image1->Bitmap().isNull();
        d->close();
      });
    });
    auto data = Files({path});
    QVERIFY(DragEnter(data.get()));
    QVERIFY(Drop(data.get()));
    QTRY_VERIFY(answer.Fired());
    QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(shown);
    QCOMPARE(log.Count(), 1);
    QVERIFY2(log.Texts[0].contains(text), qPrintable(log.Texts[0]));
    QCOMPARE(log.Captions, QStringList{caption});
    QCOMPARE(limits, QStringLiteral("0x0"));
    QVERIFY(!okEnabled);
    QVERIFY(noPreview);
    QCOMPARE(files.Seen.size(), 0);
    QCOMPARE(Probe().Division(), NoGame);
    QVERIFY(Probe().NewPicture() == nullptr);
    QCOMPARE(Screen::Cursor(), crDefault);
  }

  // Anything but one BMP or JPEG file is refused by the drag and does nothing if dropped.
  void otherDropsAreRefused_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("remote");
    QTest::addRow("two pictures") << QStringList{"a.bmp", "b.jpg"} << false;
    QTest::addRow("a folder") << QStringList{"mappa/"} << false;
    QTest::addRow("a folder named like a picture") << QStringList{"kep.jpg/"} << false;
    QTest::addRow("a text file") << QStringList{"jegyzet.txt"} << false;
    QTest::addRow("a picture of another kind") << QStringList{"kep.png"} << false;
    QTest::addRow("a picture on the web") << QStringList{"kep.jpg"} << true;
  }
  void otherDropsAreRefused() {
    QFETCH(QStringList, names);
    QFETCH(bool, remote);
    Probe().StartGame(PatternImage(400, 300), {4, 3}, {8, 6});
    const QString arrangement = Probe().Arrangement();
    QStringList paths;
    for (const QString &name : names) {
      const QString path = FDir->filePath(name);
      if (name.endsWith(QLatin1Char('/')))
        QVERIFY(QDir().mkpath(path));
      else
        QVERIFY(PatternImage(200, 200).save(path, "BMP"));
      paths << QDir::cleanPath(path);
    }
    auto data = Files(paths);
    if (remote)
      data->setUrls({QUrl(QStringLiteral("https://example.org/kep.jpg"))});
    TMessageLog log;
    TFileDialogScript files({});
    QVERIFY(!DragEnter(data.get()));
    QVERIFY(!Drop(data.get()));
    QTest::qWait(50);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(Probe().Arrangement(), arrangement);
    QCOMPARE(log.Count(), 0);
    QCOMPARE(files.Seen.size(), 0);
  }

  // While a dialog is open, the main window takes no drops.
  void noDropsWhileADialogIsOpen() {
    const QString path = Bmp(QStringLiteral("kep.bmp"), 640, 480);
    auto data = Files({path});
    bool enter = true, drop = true;
    TModalAnswer answer([&](QWidget *AModal) {
      enter = DragEnter(data.get());
      drop = Drop(data.get());
      AModal->close();
    });
    FForm->Nevjegy->trigger();
    QVERIFY(answer.Fired());
    QVERIFY(!enter);
    QVERIFY(!drop);
    QTest::qWait(50);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(Probe().Division().Columns == -1); // still no game, no dialog came
  }
};

ZORVANKA_TEST_MAIN(TestDesktop)
#include "tst_desktop.moc"

// The dialogs: the family's common behaviour, the About box, the New-game dialog and its
// flow, and the two picture viewers.
#include "forms/FrmEredeti.h"
#include "forms/FrmJelenlegi.h"
#include "forms/FrmNevjegy.h"
#include "tests/GameFixture.h"
#include "tests/TestSupport.h"

#include <QAccessible>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// File dialogs answered with these names in turn (an empty name cancels), entry 1.
QList<TFileDialogScript::TAnswer> Names(const QStringList &ANames) {
  // One answer per name, in the order given. An empty name keeps its place in the list, so a test
  // can cancel the second opening and still answer the first.
  QList<TFileDialogScript::TAnswer> answers;
  for (const QString &name : ANames)
    answers.append({name, 1});
  return answers;
}
} // namespace

// Each test installs a TModalAnswer before it triggers a command, because the trigger blocks in
// the dialog's modal loop until the answer's callback closes the dialog. QVERIFY and QCOMPARE
// inside a callback return from the callback alone, so the tests also check Fired() or a flag set
// near the callback's end; without that, a dialog that never appeared would pass unnoticed. Values
// needed after the dialog has gone are copied into locals that the callback captures by reference.
class TestDialogs : public TGameFixture {
  Q_OBJECT

  QString Picture(int AWidth, int AHeight) {
    // The size makes the file name, so 500 by 500 gives 500x500.bmp and pictures of different
    // sizes in one test don't overwrite each other.
    return Bmp(QStringLiteral("%1x%2.bmp").arg(AWidth).arg(AHeight), AWidth, AHeight);
  }

  // Sets the dialogs' common geometry from a main window whose client area is this high.
  void DialogsFrom(int AClientHeight) {
    // The resize has to come before the measuring, which takes no size as an argument and has just
    // the window to go by.
    QVERIFY(SetClientSize(FForm.get(), 1200, AClientHeight));
    auto probe = Probe();
    probe.UnfixDialogGeometry();
    probe.V->MeasureDialogGeometry();
  }

private slots:
  void cleanup() {
    // The fixture cleans up first, so a window that it releases itself is not counted as stray. Qt
    // Test calls this slot after each data row, not just once per test function.
    TGameFixture::cleanup();
    QCOMPARE(StrayWindows(), QList<QWidget *>()); // every dialog was released
  }

  // Centred over the main window, also where the main window does not cover its screen.
  void aboutBox_data() {
    QTest::addColumn<QRect>("main"); // the main window's bounds; empty: maximised
    QTest::newRow("over the maximised main window") << QRect();
    QTest::newRow("over a main window restored to a corner") << QRect(40, 30, 700, 500);
  }
  void aboutBox() {
    QFETCH(QRect, main);
    // A default QRect is not valid, so the first row leaves the window as the fixture set it up
    // and the second row alone restores it.
    if (main.isValid()) {
      FForm->showNormal();
      FForm->setGeometry(main);
      // A window system may apply a new geometry later than the call, so this waits for it. The
      // centring below is computed from the same frame and would be compared with a moving target
      // otherwise.
      QTRY_COMPARE(FForm->frameGeometry(), main);
    }
    // A cursor other than the default is set beforehand, so that a dialog that resets the cursor
    // can be told from one that leaves it alone.
    Screen::SetCursor(crHourGlass);
    QString label1, label2;
    QRect geometry;
    TCursor cursor = crDefault;
    TModalAnswer answer([&](QWidget *AModal) {
      auto *about = qobject_cast<TFormNevjegy *>(AModal);
      QVERIFY(about);
      QCOMPARE(about->windowTitle(), QStringLiteral("Névjegy"));
      label1 = about->Label1->text();
      label2 = about->Label2->text();
      geometry = about->frameGeometry();
      cursor = Screen::Cursor();
      QCOMPARE(about->btOk->text(), QStringLiteral("Ok"));
      QTest::keyClick(about, Qt::Key_Escape); // no cancel button: nothing happens
      QVERIFY(about->isVisible());
      QTest::keyClick(about, Qt::Key_Return);
    });
    FForm->Nevjegy->trigger();
    QVERIFY(answer.Fired());
    QCOMPARE(label1, QStringLiteral("Zorvanka 1.0"));
    QCOMPARE(label2, QStringLiteral("Készítette: Velmori"));
    QCOMPARE(geometry.size(), QSize(192, 156));
    const QRect over = FForm->frameGeometry();
    // For the restored window at (40, 30) with 700 by 500 this gives 40 + 508 / 2 = 294 and 30 +
    // 344 / 2 = 202.
    QCOMPARE(geometry.topLeft(), QPoint(over.left() + (over.width() - 192) / 2, over.top() + (over.height() - 156) / 2));
    QCOMPARE(cursor, crHourGlass); // the About box leaves the cursor alone
    QCOMPARE(Screen::Cursor(), crHourGlass);
  }

  // A message box keeps room for its whole title beside the frame's buttons: its title
  // written in the bold title font, and six title-bar heights for four buttons and the
  // room around the title. The room is the box's last row, a spacer across the whole grid.
  // Here windows have no frame, so a title bar is as high as the bold title font's line
  // and 3 pixels above and below.
  void aMessageBoxHasRoomForItsTitle_data() {
    QTest::addColumn<QString>("title");
    QTest::newRow("Vége") << QStringLiteral("Vége");
    QTest::newRow("Zorvanka") << QStringLiteral("Zorvanka");
    QTest::newRow("a long title") << QStringLiteral("Hosszú cím, WWWWWWWWWW mmmmmmmmmm");
  }
  void aMessageBoxHasRoomForItsTitle() {
    QFETCH(QString, title);
    // The two start values differ, so the final comparison cannot succeed unless the callback got
    // as far as setting both.
    int room = -1;
    int expected = 0;
    TModalAnswer answer([&](QWidget *AModal) {
      auto *box = qobject_cast<QMessageBox *>(AModal);
      QVERIFY(box);
      auto *grid = qobject_cast<QGridLayout *>(box->layout());
      QVERIFY(grid);
      // The spacer spans the whole row, so asking for column 0 of the last row finds it whatever
      // the number of columns.
      QLayoutItem *last = grid->itemAtPosition(grid->rowCount() - 1, 0);
      QVERIFY(last && last->spacerItem());
      room = last->spacerItem()->sizeHint().width();
      QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
      font.setBold(true);
      const QFontMetrics bold(font);
      const int button = bold.height() + 6;
      expected = bold.horizontalAdvance(title) + 4 * button + 2 * button;
      box->close();
    });
    TApplication::MessageBox(QStringLiteral("Sikerült!"), title);
    QVERIFY(answer.Fired());
    QCOMPARE(room, expected);
  }

  void keysAndTheCloseBox_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("result"); // -1: still open
    // The About box and the two viewers share one set of expectations. The New-game dialog has its
    // own rows further down, since Esc closes it and Enter goes to a focused button that opens a
    // file dialog.
    for (const char *name : {"Nevjegy", "Eredeti", "Jelenlegi"}) {
      QTest::addRow("%s: Enter", name) << name << "enter" << 1;
      QTest::addRow("%s: Esc", name) << name << "esc" << -1;
      QTest::addRow("%s: close box", name) << name << "close" << 2;
    }
    QTest::newRow("Uj: Enter presses the focused Megnyitás") << "Uj" << "enter" << -1;
    QTest::newRow("Uj: Esc") << "Uj" << "esc" << 2;
    QTest::newRow("Uj: close box") << "Uj" << "close" << 2;
  }
  void keysAndTheCloseBox() {
    QFETCH(QString, dialog);
    QFETCH(QString, action);
    QFETCH(int, result);
    // The dialogs are created directly instead of through the menu, because the test needs the
    // value that ShowModal returns.
    TVezerlo *owner = Probe().V;
    // The pointer releases the form when the test function ends, which is before cleanup looks for
    // windows left over.
    std::unique_ptr<TFormOk> form;
    if (dialog == QLatin1String("Nevjegy"))
      form = std::make_unique<TFormNevjegy>(owner);
    else if (dialog == QLatin1String("Eredeti"))
      form = std::make_unique<TFormEredeti>(owner);
    else if (dialog == QLatin1String("Jelenlegi"))
      form = std::make_unique<TFormJelenlegi>(owner);
    else
      form = std::make_unique<TFormUj>(owner);
    bool stillOpen = false;
    // The script is in place for all rows, but just the Enter row of "Uj" should use it. Its
    // single empty name cancels the file dialog, so the New-game dialog is back and still open
    // when the key click returns.
    TFileDialogScript cancelled(Names({QString()}));
    TModalAnswer answer([&](QWidget *AModal) {
      if (action == QLatin1String("enter"))
        QTest::keyClick(AModal, Qt::Key_Return);
      else if (action == QLatin1String("esc"))
        QTest::keyClick(AModal, Qt::Key_Escape);
      else
        AModal->close();
      stillOpen = AModal->isVisible();
      // A dialog that the key left open must be ended here, or ShowModal would never return. The
      // 99 differs from the results 1 and 2 and is not compared, because these rows expect -1.
      if (stillOpen)
        static_cast<TFormBase *>(AModal)->done(99);
    });
    const int shown = form->ShowModal();
    QCOMPARE(stillOpen, result == -1);
    // The number of file dialogs seen proves that Enter really pressed the button, and that no
    // other combination opened one.
    QCOMPARE(cancelled.Seen.size(), dialog == QLatin1String("Uj") && action == QLatin1String("enter") ? 1 : 0);
    if (result != -1)
      QCOMPARE(shown, result);
  }

  void theGameDialogsOpenWithTheBusyCursorAndEndWithTheDefault() {
    Probe().StartGame(PatternImage(400, 300), {4, 3}, {8, 6});
    for (TMenuItem *command : {FForm->Eredeti, FForm->Jelenlegi, FForm->Uj}) {
      // It starts as the busy cursor, so the check for the default cursor fails if the inner look
      // never ran.
      TCursor whileOpen = crHourGlass;
      TModalAnswer answer([&](QWidget *AModal) {
        // The cursor may still be busy when the callback is called, so the look is put off until
        // the condition holds. The inner function closes the dialog, and it may hold a reference
        // to whileOpen because trigger does not return before that.
        LookWhen(
            AModal, [] { return Screen::Cursor() == crDefault; },
            [&whileOpen, AModal] {
              whileOpen = Screen::Cursor();
              AModal->close();
            });
      });
      command->trigger();
      QVERIFY(answer.Fired());
      QCOMPARE(whileOpen, crDefault); // reset once the dialog is active
      QCOMPARE(Screen::Cursor(), crDefault);
    }
  }

  void newGameWithoutAGame() {
    DialogsFrom(510);
    // Set after the last check in the callback, so a check that fails and leaves the callback
    // early also shows up here.
    bool checked = false;
    TModalAnswer answer([&](QWidget *AModal) {
      auto *d = qobject_cast<TFormUj *>(AModal);
      QVERIFY(d);
      QCOMPARE(d->windowTitle(), QStringLiteral("Új"));
      QVERIFY(!d->seVizszintes->isEnabled());
      QVERIFY(!d->seFuggoleges->isEnabled());
      QCOMPARE(d->seVizszintes->Value(), 2);
      QCOMPARE(d->seFuggoleges->Value(), 2);
      QCOMPARE(d->lbFelbontas->text(), QStringLiteral("0x0"));
      // A screen reader tells the spin edits apart by their own labels.
      QCOMPARE(QAccessible::queryAccessibleInterface(d->seVizszintes)->text(QAccessible::Name),
               QStringLiteral("Vízszintes:"));
      QCOMPARE(QAccessible::queryAccessibleInterface(d->seFuggoleges)->text(QAccessible::Name),
               QStringLiteral("Függőleges:"));
      QVERIFY(!QAccessible::queryAccessibleInterface(d->Image1)->text(QAccessible::Description).isEmpty());
      QVERIFY(!d->btOk->isEnabled());
      QVERIFY(d->Image1->Bitmap().isNull());
      // Placed: the common geometry, the buttons at a third and two thirds (ties to even).
      QCOMPARE(d->Width(), 600);
      // The buttons are 75 wide and centred on the thirds: 600 / 3 - 37.5 = 162.5 and 400 - 37.5 =
      // 362.5. Both ties go to the even number below.
      QCOMPARE(d->btOk->Left(), 162);
      QCOMPARE(d->btMegse->Left(), 362);
      QCOMPARE(d->btMegse->Top(), d->btOk->Top());
      QCOMPARE(d->btOk->Top(), d->ClientHeight() - 35);
      const TRect preview = TFormUjProbe(d).PreviewRect();
      QCOMPARE(preview.Left, 105);
      QCOMPARE(preview.Top, 10);
      QCOMPARE(preview.Right, d->ClientWidth() - 10);
      QCOMPARE(preview.Bottom, d->btOk->Top() - 10);
      checked = true;
      QTest::keyClick(d, Qt::Key_Escape);
    });
    FForm->Uj->trigger();
    QVERIFY(checked);
    // Cancelling without a game must leave the main window without one: shuffling stays disabled
    // and no new picture is waiting.
    QVERIFY(!FForm->Keveres->isEnabled());
    QVERIFY(Probe().NewPicture() == nullptr);
  }

  void buttonsFor603() {
    DialogsFrom(512);
    TModalAnswer answer([&](QWidget *AModal) {
      auto *d = qobject_cast<TFormUj *>(AModal);
      // This width tells rounding to even from other rules, which 600 does not: 201 - 37.5 = 163.5
      // goes up to 164, while 402 - 37.5 = 364.5 goes down to 364. Dropping the half would give
      // 163, and rounding it up would give 365.
      QCOMPARE(d->ClientWidth(), 603);
      QCOMPARE(d->btOk->Left(), 164);
      QCOMPARE(d->btMegse->Left(), 364);
      d->close();
    });
    FForm->Uj->trigger();
    QVERIFY(answer.Fired());
  }

  void newGameWithARunningGame() {
    Probe().StartGame(PatternImage(400, 300), {4, 3}, {8, 6});
    auto probe = Probe();
    // A QPointer turns null when its object is deleted, so these show later whether the old game's
    // tiles were really released.
    QList<QPointer<TImage>> oldTiles;
    for (const auto &row : probe.Tiles())
      for (const auto &tile : row)
        oldTiles << tile;
    int redraws = -1;
    TModalAnswer answer([&](QWidget *AModal) {
      auto *d = qobject_cast<TFormUj *>(AModal);
      QCOMPARE(d->seVizszintes->Value(), 4);
      QCOMPARE(d->seFuggoleges->Value(), 3);
      QCOMPARE(d->seVizszintes->MaxValue(), 8);
      QCOMPARE(d->seFuggoleges->MaxValue(), 6);
      QVERIFY(d->seVizszintes->isEnabled() && d->seFuggoleges->isEnabled());
      QCOMPARE(d->lbFelbontas->text(), QStringLiteral("8x6"));
      QVERIFY(d->btOk->isEnabled());
      QCOMPARE(d->Image1->Bitmap().size(), QSize(400, 300));
      // The count begins here, with the preview of the opening already drawn. The -1 it had before
      // would show that the callback never came this far.
      redraws = 0;
      connect(d->Image1, &TImage::BitmapChanged, d, [&redraws] { ++redraws; });
      QTest::mouseClick(d->btOk, Qt::LeftButton); // Ok at once
    });
    FForm->Uj->trigger();
    QVERIFY(answer.Fired());
    QCOMPARE(redraws, 0); // nothing was redrawn after the one preview of FormShow
    // A new, freshly shuffled game of the same picture and division.
    for (const auto &tile : oldTiles)
      QVERIFY(tile.isNull());
    QCOMPARE(probe.Division(), (TDivision{4, 3}));
    QCOMPARE(probe.MaxDivision(), (TDivision{8, 6}));
    QVERIFY(probe.Picture()->Bitmap() == PatternImage(400, 300));
    // A division is given as columns, then rows, and the tiles are stored row by row, so {4, 3}
    // makes three rows.
    QCOMPARE(probe.Tiles().size(), size_t(3));
    QCOMPARE(TilesFault(probe.V), QString());
  }

  void thePreviewIsDrawnOnceWhenTheDialogOpens() {
    Probe().StartGame(PatternImage(400, 300), {4, 3}, {8, 6});
    int changes = -1;
    TModalAnswer answer([&](QWidget *AModal) {
      auto *d = qobject_cast<TFormUj *>(AModal);
      // Crop and grid lines of one drawing change the bitmap twice; lines at 100, 200, 300.
      changes = d->Image1->property("changes").toInt();
      // Four columns over 400 pixels put the first grid line at x = 100, and row 5 is well away
      // from the horizontal lines.
      QCOMPARE(d->Image1->Bitmap().pixel(100, 5), qRgb(0, 0, 0));
      QCOMPARE(TFormUjProbe(d).PreviewDivision(), (TDivision{4, 3}));
      d->close();
    });
    // Count the changes from creation on through an event filter on new TImages.
    QMetaObject::Connection hook;
    // Searches below the main window, nested children included, for images named Image1. The
    // dialog exists only after the trigger, so nothing can be connected in advance.
    auto counter = [&] {
      for (TImage *image : FForm->findChildren<TImage *>(QStringLiteral("Image1")))
        if (!image->property("counted").toBool()) {
          image->setProperty("counted", true);
          connect(image, &TImage::BitmapChanged, image,
                  [image] { image->setProperty("changes", image->property("changes").toInt() + 1); });
        }
    };
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, counter);
    // A zero interval fires on each pass of the event loop, so a new dialog's image is found as
    // early as polling allows.
    poll.start(0);
    FForm->Uj->trigger();
    QVERIFY(answer.Fired());
    QVERIFY(changes == 2 || changes == 0); // 0 when the dialog was shown before the poll saw it
  }

  void limitsTwoByFive() {
    QVERIFY(SetClientSize(FForm.get(), 1030, 730));
    // A side allows one piece per 50 pixels: 100 / 50 = 2 columns and 250 / 50 = 5 rows. With 2
    // also the minimum, the columns have no choice left and their edit is disabled.
    TFileDialogScript files(Names({Picture(100, 250)}));
    TModalAnswer answer([&](QWidget *AModal) {
      auto *d = qobject_cast<TFormUj *>(AModal);
      QSignalSpy redraws(d->Image1, &TImage::BitmapChanged);
      d->btMegnyitas->click();
      QVERIFY(!d->seVizszintes->isEnabled());
      QCOMPARE(d->seVizszintes->Value(), 2);
      QVERIFY(d->seFuggoleges->isEnabled());
      QCOMPARE(d->seFuggoleges->MinValue(), 2);
      QCOMPARE(d->seFuggoleges->MaxValue(), 5);
      QCOMPARE(d->lbFelbontas->text(), QStringLiteral("2x5"));
      QVERIFY(d->btOk->isEnabled());
      QCOMPARE(redraws.count(), 2); // one preview: the crop and its lines
      // The rows could go up to 5, but a first picture starts from the lowest values, 2 and 2.
      QCOMPARE(TFormUjProbe(d).PreviewDivision(), (TDivision{2, 2}));
      QCOMPARE(Screen::Cursor(), crDefault);
      d->close();
    });
    FForm->Uj->trigger();
    QVERIFY(answer.Fired());
  }

  void aNewPictureLowersTheValues() {
    QVERIFY(SetClientSize(FForm.get(), 1030, 730));
    // By the 50-pixel rule the first picture allows 10 by 10 and the second 7 by 6.
    TFileDialogScript files(Names({Picture(500, 500), Picture(350, 300)}));
    TModalAnswer answer([&](QWidget *AModal) {
      auto *d = qobject_cast<TFormUj *>(AModal);
      d->btMegnyitas->click();
      QCOMPARE(d->lbFelbontas->text(), QStringLiteral("10x10"));
      d->seVizszintes->SetValue(9);
      d->seFuggoleges->SetValue(4);
      QCOMPARE(TFormUjProbe(d).PreviewDivision(), (TDivision{9, 4}));
      QSignalSpy redraws(d->Image1, &TImage::BitmapChanged);
      d->btMegnyitas->click();
      // Of the values 9 and 4 just the first exceeds its new limit, so it drops to 7 and the 4
      // stays.
      QCOMPARE(d->seVizszintes->Value(), 7);
      QCOMPARE(d->seFuggoleges->Value(), 4);
      QCOMPARE(d->lbFelbontas->text(), QStringLiteral("7x6"));
      // Lowering a value during the opening must not draw a preview of its own. One drawing makes
      // two changes, so a second would give 4.
      QCOMPARE(redraws.count(), 2);
      QCOMPARE(TFormUjProbe(d).PreviewDivision(), (TDivision{7, 4}));
      QCOMPARE(d->Image1->Bitmap().size(), QSize(350, 300));
      // A value typed above its limit is refused: no redraw; a valid one redraws.
      redraws.clear();
      d->seVizszintes->setFocus();
      d->seVizszintes->selectAll();
      QTest::keyClicks(d->seVizszintes, QStringLiteral("9"));
      QCOMPARE(d->seVizszintes->Value(), 7);
      QCOMPARE(redraws.count(), 0);
      // Selected again so that the 5 replaces whatever text the refused key left in the edit.
      d->seVizszintes->selectAll();
      QTest::keyClicks(d->seVizszintes, QStringLiteral("5"));
      QCOMPARE(d->seVizszintes->Value(), 5);
      QCOMPARE(redraws.count(), 2);
      QCOMPARE(TFormUjProbe(d).PreviewDivision(), (TDivision{5, 4}));
      QTest::mouseClick(d->btOk, Qt::LeftButton);
    });
    FForm->Uj->trigger();
    QVERIFY(answer.Fired());
    // The game takes the values that stood in the dialog at Ok, and its limits come from the
    // second picture.
    QCOMPARE(Probe().Division(), (TDivision{5, 4}));
    QCOMPARE(Probe().MaxDivision(), (TDivision{7, 6}));
    QVERIFY(FForm->Keveres->isEnabled() && FForm->Eredeti->isEnabled() && FForm->Jelenlegi->isEnabled());
  }

  void aFailedOpeningChangesNothingInTheDialog_data() {
    QTest::addColumn<QString>("second");
    QTest::newRow("cancelled") << QString();
    QTest::newRow("missing") << "nincs.bmp";
    QTest::newRow("too small") << "kicsi";
    QTest::newRow("not a picture") << "szemet.jpg";
  }
  void aFailedOpeningChangesNothingInTheDialog() {
    QFETCH(QString, second);
    QVERIFY(SetClientSize(FForm.get(), 1030, 730));
    // An empty name must stay empty, because joined to the folder it would be a path and no longer
    // a cancel. The name "nincs.bmp" gets a path but no file.
    QString path = second.isEmpty() ? QString() : FDir->filePath(second);
    // This value only marks the row; the real file is made here. 60 pixels hold a single piece of
    // 50, below the minimum of two.
    if (second == QLatin1String("kicsi"))
      path = Picture(60, 60);
    if (second == QLatin1String("szemet.jpg")) {
      // The file object closes at the end of this block, which writes out its buffer, so the
      // content is on disk before the dialog opens it.
      QFile junk(path);
      QVERIFY(junk.open(QIODevice::WriteOnly));
      junk.write("no picture");
    }
    TMessageLog log;
    TFileDialogScript files(Names({Picture(400, 300), path}));
    TModalAnswer answer([&](QWidget *AModal) {
      auto *d = qobject_cast<TFormUj *>(AModal);
      d->btMegnyitas->click();
      // The value is moved off its starting 2, so a failed opening that reset the dialog would be
      // noticed.
      d->seVizszintes->SetValue(5);
      const QImage before = d->Image1->Bitmap();
      QSignalSpy redraws(d->Image1, &TImage::BitmapChanged);
      QTest::mouseClick(d->btMegnyitas, Qt::LeftButton); // an error goes to the error report; the dialog stays
      QVERIFY(d->isVisible());
      QCOMPARE(redraws.count(), 0);
      QVERIFY(d->Image1->Bitmap() == before);
      QCOMPARE(d->lbFelbontas->text(), QStringLiteral("8x6"));
      QCOMPARE(d->seVizszintes->Value(), 5);
      QVERIFY(TFormUjProbe(d).Ready());
      QCOMPARE(Screen::Cursor(), crDefault);
      QTest::mouseClick(d->btOk, Qt::LeftButton);
    });
    FForm->Uj->trigger();
    QVERIFY(answer.Fired());
    QCOMPARE(Probe().Division(), (TDivision{5, 2}));
    QCOMPARE(Probe().Picture()->Bitmap().size(), QSize(400, 300));
    // Cancelling is not an error and reports nothing; the other rows report exactly once.
    QCOMPARE(log.Count(), second.isEmpty() ? 0 : 1);
  }

  void cancellingKeepsTheRunningGame_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Mégse") << "button";
    QTest::newRow("Esc") << "esc";
    QTest::newRow("close box") << "close";
  }
  void cancellingKeepsTheRunningGame() {
    QFETCH(QString, how);
    Probe().StartGame(PatternImage(400, 300), {4, 3}, {8, 6});
    auto probe = Probe();
    // The address is kept, not a copy of the image, so the check at the end asks for the very same
    // object and not just an equal picture.
    TPicture *picture = probe.Picture().get();
    const QString arrangement = probe.Arrangement();
    // Another picture is opened before cancelling, so the dialog has something to give up.
    TFileDialogScript files(Names({Picture(640, 480)}));
    TModalAnswer answer([&](QWidget *AModal) {
      auto *d = qobject_cast<TFormUj *>(AModal);
      d->btMegnyitas->click();
      QCOMPARE(d->Image1->Bitmap().size(), QSize(640, 480));
      if (how == QLatin1String("button"))
        QTest::mouseClick(d->btMegse, Qt::LeftButton);
      else if (how == QLatin1String("esc"))
        QTest::keyClick(d, Qt::Key_Escape);
      else
        d->close();
    });
    FForm->Uj->trigger();
    QVERIFY(answer.Fired());
    QCOMPARE(probe.Picture().get(), picture);
    QCOMPARE(probe.Arrangement(), arrangement);
    QVERIFY(probe.NewPicture() == nullptr); // the other picture was released
    QVERIFY(FForm->Keveres->isEnabled());
  }

  void theEredetiViewer_data() {
    QTest::addColumn<int>("clientHeight");
    QTest::addColumn<int>("dialogWidth"); // 0: as the main window gives it
    QTest::addColumn<int>("okLeft");
    // Ok is centred with the half pixel dropped: 262.5 and 263.5 both go down.
    QTest::newRow("600 wide: 262") << 510 << 0 << 262;
    QTest::newRow("601 wide: 263") << 511 << 0 << 263;
    // 602 wide gives 263.5, where rounding to even would go up to 264. The 600 row cannot show
    // this, since 262.5 becomes 262 under both rules. The width is forced because the main window
    // here would give 601.
    QTest::newRow("602 wide: 263, not 264") << 511 << 602 << 263;
  }
  void theEredetiViewer() {
    QFETCH(int, clientHeight);
    QFETCH(int, dialogWidth);
    QFETCH(int, okLeft);
    // Four columns of 250 use 1000 of the 1003 pixels, so 3 are cut: 1 on the left and 2 on the
    // right. Three rows of 250 fit 750 exactly and nothing is cut there.
    const QImage picture = PatternImage(1003, 750);
    Probe().StartGame(picture, {4, 3}, {8, 6});
    DialogsFrom(clientHeight);
    if (dialogWidth)
      Probe().SetDialogWidth(dialogWidth);
    QImage shown;
    TModalAnswer answer([&](QWidget *AModal) {
      auto *viewer = qobject_cast<TFormEredeti *>(AModal);
      QCOMPARE(viewer->windowTitle(), QStringLiteral("Eredeti"));
      if (dialogWidth)
        QCOMPARE(viewer->ClientWidth(), dialogWidth);
      QCOMPARE(viewer->btOk->Left(), okLeft);
      QCOMPARE(viewer->btOk->Top(), viewer->ClientHeight() - 35);
      QCOMPARE(viewer->geometry().topLeft(), QPoint(Probe().DialogLeft(), Probe().DialogTop()));
      // A QRect made from two points includes both, so its width is one more than their distance:
      // from 10 to 590 it is 581, while the area is 580 wide. That is why 1 is taken off below.
      const QRect r(QPoint(10, 10), QPoint(viewer->ClientWidth() - 10, viewer->btOk->Top() - 10));
      QVERIFY(r.contains(viewer->Image1->geometry().adjusted(0, 0, -1, -1)));
      // The picture keeps its proportions, so it needs to fill the area in one direction only.
      QVERIFY(viewer->Image1->width() == r.width() - 1 || viewer->Image1->height() == r.height() - 1);
      shown = viewer->Image1->Bitmap();
      QTest::keyClick(viewer, Qt::Key_Return);
    });
    FForm->Eredeti->trigger();
    QVERIFY(answer.Fired());
    QVERIFY(shown == picture.copy(1, 0, 1000, 750)); // as cut, no grid lines
  }

  void theJelenlegiViewer() {
    // Three pieces of 800 by 600 each way use 2400 by 1800; the one spare pixel is cut at the left
    // and at the top.
    const QImage picture = PatternImage(2401, 1801); // larger than the viewer shows it
    Probe().StartGame(picture, {3, 3}, {8, 6});
    auto probe = Probe();
    QImage current;
    QImage eredeti;
    int saveDialogs = 0;
    TFileDialogScript files(Names({FDir->filePath(QStringLiteral("a.bmp")), FDir->filePath(QStringLiteral("b.bmp"))}));
    TModalAnswer answer([&](QWidget *AModal) {
      auto *viewer = qobject_cast<TFormJelenlegi *>(AModal);
      QVERIFY(viewer);
      QCOMPARE(viewer->windowTitle(), QStringLiteral("Jelenlegi"));
      // The window system's place and size, not the common dialog geometry.
      QVERIFY(viewer->Width() != probe.DialogWidth());
      const int cw = viewer->ClientWidth();
      // llrint sends ties to the even number in the default rounding mode, the same rule as for
      // the New-game buttons.
      QCOMPARE(viewer->btOk->Left(), int(std::llrint(cw / 3.0L - 37.5L)));
      QCOMPARE(viewer->btMentes->Left(), int(std::llrint(cw / 3.0L * 2 - 37.5L)));
      QCOMPARE(viewer->btMentes->Top(), viewer->btOk->Top());
      QCOMPARE(viewer->btOk->Top(), viewer->ClientHeight() - 35);
      current = viewer->Image1->Bitmap();
      // The bitmap keeps its full size and only the control is smaller, so the comparisons below
      // see unscaled pixels.
      QVERIFY(viewer->Image1->width() < current.width());
      // "Mentés..." twice: the dialog comes each time and the viewer stays open.
      viewer->btMentes->click();
      viewer->btMentes->click();
      saveDialogs = files.Seen.size();
      QVERIFY(viewer->isVisible());
      viewer->close();
    });
    FForm->Jelenlegi->trigger();
    QVERIFY(answer.Fired());
    QCOMPARE(saveDialogs, 2);
    QCOMPARE(current.size(), QSize(2400, 1800));
    // Each cell shows the piece of the tile that stands there; the gap shows the last piece.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        // Tags count from 1, row by row. Tag 6 gives k = 5, which is column 2 and row 1, so its
        // piece starts at (1601, 601) of the uncut picture.
        const int k = probe.Tiles()[i][j]->Tag() - 1;
        const QRect piece(1 + 800 * (k % 3), 1 + 600 * (k / 3), 800, 600);
        QVERIFY(current.copy(j * 800, i * 600, 800, 600) == picture.copy(piece));
      }
    // The image is converted first because QImage equality also depends on the format, and a
    // loaded file may come back in another one.
    QCOMPARE(QImage(FDir->filePath(QStringLiteral("b.bmp"))).convertToFormat(QImage::Format_RGB32), current);
  }

  // The window system gives a dialog another client size once it is up (a frame other than
  // announced, a tiling window manager, the player): the controls placed from the client
  // size go to their places for the new one, the picture with them.
  void theControlsFollowTheClientSize_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QPoint>("ok");
    QTest::addColumn<QPoint>("second"); // the second button; (0, 0) for none
    QTest::addColumn<QRect>("picture"); // the area the picture is fitted into; empty for none
    // The corners here are the last pixels inside: 600 - 10 - 1 = 589 across, and 365 - 10 - 1 =
    // 354 down, where 365 is the buttons' top, 400 - 35.
    QTest::newRow("Új") << "Uj" << QSize(600, 400) << QPoint(162, 365) << QPoint(362, 365)
                        << QRect(QPoint(105, 10), QPoint(589, 354));
    QTest::newRow("Eredeti") << "Eredeti" << QSize(600, 400) << QPoint(262, 365) << QPoint()
                             << QRect(QPoint(10, 10), QPoint(589, 354));
    QTest::newRow("Jelenlegi") << "Jelenlegi" << QSize(603, 300) << QPoint(164, 265) << QPoint(364, 265)
                               << QRect(QPoint(10, 10), QPoint(592, 254));
    QTest::newRow("Névjegy, lower than designed") << "Nevjegy" << QSize(192, 100) << QPoint(54, 72) << QPoint()
                                                  << QRect();
  }
  void theControlsFollowTheClientSize() {
    QFETCH(QString, dialog);
    QFETCH(QSize, client);
    QFETCH(QPoint, ok);
    QFETCH(QPoint, second);
    QFETCH(QRect, picture);
    Probe().StartGame(PatternImage(1200, 900), {4, 3}, {8, 6});
    // Set last, because a failed check, such as the wait for the new position, leaves the callback
    // early.
    bool looked = false;
    TModalAnswer answer([&](QWidget *AModal) {
      auto *form = qobject_cast<TFormOk *>(AModal);
      form->resize(client);
      QTRY_COMPARE(form->btOk->pos(), ok); // once the window system has said so
      if (auto *uj = qobject_cast<TFormUj *>(form))
        QCOMPARE(uj->btMegse->pos(), second);
      if (auto *jelenlegi = qobject_cast<TFormJelenlegi *>(form))
        QCOMPARE(jelenlegi->btMentes->pos(), second);
      // The table of designed places the real-display tests check against says the same.
      const TDesignedButtons designed = DesignedButtons(form, client);
      QCOMPARE(designed.Ok, ok);
      QCOMPARE(designed.Second.value_or(QPoint()), second);
      // TFormJelenlegi passes this cast too, so both picture viewers are checked here.
      if (auto *viewer = qobject_cast<TFormEredeti *>(form)) {
        const QRect image = viewer->Image1->geometry();
        QVERIFY(picture.contains(image));
        // The distance adds up both directions, so 2 allows a rounding of one pixel in each.
        QVERIFY((image.center() - picture.center()).manhattanLength() <= 2); // fitted in its middle
        QVERIFY(image.width() == picture.width() || image.height() == picture.height());
      }
      looked = true;
      form->close();
    });
    // The row's dialog name is also the object name of the menu action that opens it.
    FForm->findChild<QAction *>(dialog)->trigger();
    QVERIFY(answer.Fired());
    QVERIFY(looked);
  }

  void jelenlegiEqualsEredetiOnceSolved() {
    TMessageLog log;
    const QImage picture = PatternImage(1201, 900);
    Probe().StartGame(picture, {2, 2}, {8, 6});
    auto probe = Probe();
    const QList<int> clicks = SolvingClicks(probe.V->Board());
    for (int tag : clicks)
      probe.V->TileClicked(tag);
    // With no clicks the board was solved from the start, so a key that moves nothing is passed on
    // to give the controller something to handle before the check below.
    if (clicks.isEmpty())
      probe.V->KeyPressed(TArrowKey::None);
    QVERIFY(probe.Solved());
    QImage current, eredeti;
    for (TMenuItem *command : {FForm->Jelenlegi, FForm->Eredeti}) {
      TModalAnswer answer([&](QWidget *AModal) {
        auto *viewer = qobject_cast<TFormEredeti *>(AModal);
        (command == FForm->Jelenlegi ? current : eredeti) = viewer->Image1->Bitmap();
        viewer->close();
      });
      command->trigger();
      QVERIFY(answer.Fired());
    }
    // Checked before the equality, because two empty images would also be equal.
    QCOMPARE(current.size(), QSize(1200, 900));
    QVERIFY(current == eredeti);
  }
};

// The Q_OBJECT class is defined in a source file and not in a header, so the code moc generates
// for it is included after the class.
ZORVANKA_TEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"

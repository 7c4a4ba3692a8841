// The main window: start state, menus, key and click routing, the dialogs' common
// geometry, the error report, closing.
#include "forms/FrmEredeti.h"
#include "game/rules/uSzabalyok.h"
#include "tests/GameFixture.h"
#include "tests/TestSupport.h"

#include <QtTest>

// Boards are written row by row, with "/" between the rows, and the highest number is the gap. In
// "1 2 3 / 4 9 6 / 7 8 5" the 9 is the gap, with 6 on its right and 8 below. A board made this way
// starts without its completion having been checked, even when it is whole.
class TestMainWindow : public TGameFixture {
  Q_OBJECT

private slots:
  void startsMaximisedWithItsMenus() {
    QCOMPARE(FForm->windowTitle(), QStringLiteral("Zorvanka"));
    QVERIFY(FForm->isMaximized());
    // Being maximised must not overwrite the bounds the window goes back to when it is restored.
    QCOMPARE(FForm->normalGeometry(), QRect(236, 137, 544, 375));
    QStringList menus;
    for (QAction *menu : FForm->MainMenu1->actions())
      menus << menu->text();
    QCOMPARE(menus, (QStringList{"Játék", "Kép", "Névjegy"}));

    // One menu item as it must stand before a game has begun. The commands that need a picture are
    // disabled then, and an empty key sequence means that the item has no shortcut.
    struct Item {
      TMenuItem *Action;
      QMenu *Menu;
      const char *Caption;
      bool Enabled;
      QKeySequence Shortcut;
    };
    const Item items[] = {
        {FForm->Uj, FForm->Jtk1, "Új...", true, {}},
        {FForm->Keveres, FForm->Jtk1, "Keverés", false, QKeySequence(Qt::Key_F5)},
        {FForm->Kilepes, FForm->Jtk1, "Kilépés", true, {}},
        {FForm->Eredeti, FForm->Kep, "Eredeti...", false, QKeySequence(Qt::Key_E)},
        {FForm->Jelenlegi, FForm->Kep, "Jelenlegi...", false, QKeySequence(Qt::Key_J)},
        {FForm->Nevjegy, FForm->Nvjegy1, "Névjegy...", true, {}},
    };
    for (const Item &item : items) {
      QCOMPARE(item.Action->text(), QString::fromUtf8(item.Caption));
      QVERIFY(item.Menu->actions().contains(item.Action));
      QCOMPARE(item.Action->isEnabled(), item.Enabled);
      QCOMPARE(item.Action->shortcut(), item.Shortcut);
    }
    // The loop above shows only that each item is in its menu; this pins the order too, and that
    // nothing else is there.
    QCOMPARE(FForm->Jtk1->actions(), (QList<QAction *>{FForm->Uj, FForm->Keveres, FForm->Kilepes}));

    // One call switches on the three commands that started disabled.
    FForm->EnableGameMenus();
    QVERIFY(FForm->Keveres->isEnabled() && FForm->Eredeti->isEnabled() && FForm->Jelenlegi->isEnabled());
  }

  // None covers the keys that are not arrows; it does not mean that the key is dropped, as such a
  // key can still reach the board.
  void arrowKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<TArrowKey>("arrow");
    QTest::newRow("left") << int(Qt::Key_Left) << 0 << TArrowKey::Left;
    QTest::newRow("up") << int(Qt::Key_Up) << 0 << TArrowKey::Up;
    QTest::newRow("right") << int(Qt::Key_Right) << 0 << TArrowKey::Right;
    QTest::newRow("down") << int(Qt::Key_Down) << 0 << TArrowKey::Down;
    // Arrow keys may carry the keypad modifier, which must not hide the direction.
    QTest::newRow("keypad left") << int(Qt::Key_Left) << int(Qt::KeypadModifier) << TArrowKey::Left;
    QTest::newRow("shift+E") << int(Qt::Key_E) << int(Qt::ShiftModifier) << TArrowKey::None;
    QTest::newRow("ctrl+J") << int(Qt::Key_J) << int(Qt::ControlModifier) << TArrowKey::None;
    QTest::newRow("A") << int(Qt::Key_A) << 0 << TArrowKey::None;
    QTest::newRow("Z") << int(Qt::Key_Z) << 0 << TArrowKey::None;
    QTest::newRow("F5") << int(Qt::Key_F5) << 0 << TArrowKey::None;
    // With the digit as its key code this is a 4, although the same keypad key can also serve as
    // an arrow.
    QTest::newRow("keypad 4, not an arrow") << int(Qt::Key_4) << int(Qt::KeypadModifier) << TArrowKey::None;
    QTest::newRow("return") << int(Qt::Key_Return) << 0 << TArrowKey::None;
  }
  // Passes the event straight to ArrowKeyOf, so neither focus nor shortcuts play a part.
  void arrowKeys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(TArrowKey, arrow);
    const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(ArrowKeyOf(&event), arrow);
  }

  // On a whole board whose completion is not yet known, every key that reaches the
  // board runs the completion check and shows the message: that tells which keys arrive.
  void keysReachTheBoardUnlessAShortcutTakesThem_data() {
    // The last column is the number of messages: 1 when the key reached the board, 0 when it did
    // not.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("messages");
    // A disabled command still keeps its key from the board, and does not run either.
    QTest::newRow("F5, disabled") << int(Qt::Key_F5) << 0 << 0;
    QTest::newRow("E, disabled") << int(Qt::Key_E) << 0 << 0;
    QTest::newRow("J, disabled") << int(Qt::Key_J) << 0 << 0;
    // With a modifier the key is no longer the shortcut, so it goes on to the board like an
    // ordinary one.
    QTest::newRow("shift+E") << int(Qt::Key_E) << int(Qt::ShiftModifier) << 1;
    QTest::newRow("ctrl+J") << int(Qt::Key_J) << int(Qt::ControlModifier) << 1;
    QTest::newRow("alt+F5") << int(Qt::Key_F5) << int(Qt::AltModifier) << 1;
    QTest::newRow("A") << int(Qt::Key_A) << 0 << 1;
    QTest::newRow("shift alone") << int(Qt::Key_Shift) << 0 << 1;
    // Tab has to arrive as a key instead of moving the focus to another widget.
    QTest::newRow("tab") << int(Qt::Key_Tab) << 0 << 1;
    QTest::newRow("shift+tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << 1;
  }
  void keysReachTheBoardUnlessAShortcutTakesThem() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, messages);
    TMessageLog log;
    // The board has to be new in each row, since the completion check gives its message once.
    // keyClick sends a press and a release, so the expected 1 also says that the release adds no
    // second message.
    Probe().MakeBoard(QStringLiteral("1 2 / 3 4"));
    QTest::keyClick(FForm.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(log.Count(), messages);
  }

  void arrowKeysMoveThroughTheWindow() {
    TMessageLog log;
    auto probe = Probe();
    probe.MakeBoard(QStringLiteral("1 2 3 / 4 9 6 / 7 8 5"));
    // The arrow names the way the tile moves, not the gap: 6 slides left into the gap, and the gap
    // ends up at the right edge.
    QTest::keyClick(FForm.get(), Qt::Key_Left);
    QCOMPARE(probe.Arrangement(), QStringLiteral("1 2 3 / 4 6 9 / 7 8 5"));
    // A held key repeats until the gap reaches the edge.
    QTest::keyEvent(QTest::Press, FForm.get(), Qt::Key_Right);
    QTest::keyEvent(QTest::Press, FForm.get(), Qt::Key_Right, Qt::NoModifier); // auto-repeat
    // The first press moves 6 right (4 9 6), the second moves 4 right (9 4 6). The gap is now at
    // the left edge, so this third press has no tile to move and must change nothing.
    QTest::keyEvent(QTest::Press, FForm.get(), Qt::Key_Right);
    QCOMPARE(probe.Arrangement(), QStringLiteral("1 2 3 / 9 4 6 / 7 8 5"));
    // An empty text means that TilesFault found nothing to report after the moves.
    QCOMPARE(TilesFault(probe.V), QString());
  }

  void enabledShortcutsRunTheirCommands() {
    TMessageLog log;
    auto probe = Probe();
    probe.MakeBoard(QStringLiteral("1 2 / 3 4"));
    // Any key starts the completion check, so None marks the board as solved without moving a
    // tile.
    probe.V->KeyPressed(TArrowKey::None); // solved now
    QVERIFY(probe.Solved());
    // Needed before F5, which belongs to a command that is disabled until then.
    FForm->EnableGameMenus();
    QTest::keyClick(FForm.get(), Qt::Key_F5);
    QVERIFY(!probe.Solved()); // reshuffled
    QCOMPARE(TilesFault(probe.V), QString());
    QCOMPARE(Screen::Cursor(), crDefault);
    // The one message is from the completion check above; the shuffle must add none.
    QCOMPARE(log.Count(), 1);
  }

  void aClickIsPressAndReleaseOnTheSameTile() {
    TMessageLog log;
    auto probe = Probe();
    probe.MakeBoard(QStringLiteral("1 2 3 / 4 9 6 / 7 8 5"));
    // Both tiles are neighbours of the gap, so a click credited to either one would move it and
    // show in the arrangement.
    TImage *six = probe.Tiles()[1][2];
    TImage *eight = probe.Tiles()[2][1];

    // Pressed on one tile, released over another: no click.
    QTest::mousePress(six, Qt::LeftButton);
    // Qt sends the release to the widget that took the press, so it goes to six, with the middle
    // of eight expressed in six's own coordinates, outside its area.
    QTest::mouseRelease(six, Qt::LeftButton, {}, six->mapFrom(FForm->Client(), eight->geometry().center()));
    QCOMPARE(probe.Arrangement(), QStringLiteral("1 2 3 / 4 9 6 / 7 8 5"));

    // A double click moves the tile once; its second press is no click.
    const QPoint centre = six->rect().center();
    QTest::mousePress(six, Qt::LeftButton, {}, centre);
    QTest::mouseRelease(six, Qt::LeftButton, {}, centre);
    // The second press of a double click arrives as an event of its own type, so it is sent by
    // hand between the two releases.
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, centre, six->mapToGlobal(centre), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(six, &doubleClick);
    QTest::mouseRelease(six, Qt::LeftButton, {}, centre);
    // The tile lies beside the gap after its first move, so a second click would slide it back to
    // "4 9 6". The arrangement therefore tells one click from two.
    QCOMPARE(probe.Arrangement(), QStringLiteral("1 2 3 / 4 6 9 / 7 8 5"));

    // The right button clicks nothing.
    QTest::mouseClick(eight, Qt::RightButton);
    QCOMPARE(probe.Arrangement(), QStringLiteral("1 2 3 / 4 6 9 / 7 8 5"));
  }

  // The height is the client height less 60, the width four thirds of that, rounded to the
  // nearest, and the left edge half of the remaining width, rounded down. For 700: 640 high, 640 x
  // 4 / 3 = 853.3 gives 853 wide, (1032 - 853) / 2 = 89.5 gives 89.
  void dialogGeometry_data() {
    QTest::addColumn<int>("clientHeight");
    QTest::addColumn<int>("outerWidth");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("left");
    QTest::newRow("700") << 700 << 1032 << 640 << 853 << 89;
    // The width rounds up here: 641 x 4 / 3 = 854.7 gives 855, and (1032 - 855) / 2 = 88.5 gives
    // 88.
    QTest::newRow("701") << 701 << 1032 << 641 << 855 << 88;
    QTest::newRow("702") << 702 << 1200 << 642 << 856 << 172;
    // Never lower than the New-game dialog's design, which every dialog's controls fit into.
    QTest::newRow("300: the designed 450") << 300 << 1032 << 450 << 600 << 216;
  }
  void dialogGeometry() {
    QFETCH(int, clientHeight);
    QFETCH(int, outerWidth);
    QFETCH(int, height);
    QFETCH(int, width);
    QFETCH(int, left);
    // The window starts maximised; it has to be restored before it can take the row's size.
    FForm->showNormal();
    // What the menu bar takes from the window's height. It is added back below, so that the client
    // area comes out at exactly the row's height.
    const int menuHeight = FForm->height() - FForm->ClientHeight();
    FForm->resize(outerWidth, clientHeight + menuHeight);
    QTRY_COMPARE(FForm->ClientHeight(), clientHeight);
    QCOMPARE(FForm->Width(), outerWidth);
    auto probe = Probe();
    // The bounds are normally measured once and then kept, so they have to be released before this
    // window size can count.
    probe.UnfixDialogGeometry();
    probe.V->MeasureDialogGeometry();
    QCOMPARE(probe.DialogHeight(), height);
    QCOMPARE(probe.DialogWidth(), width);
    QCOMPARE(probe.DialogLeft(), left);
    // Centred on the client area's height.
    const QRect client(FForm->ClientOrigin(), QSize(FForm->ClientWidth(), clientHeight));
    // The top has no column in the table because it depends on the menu bar's height and the
    // monitor, so it is worked out from them here.
    const int top = DialogBounds(client, outerWidth, FForm->MonitorArea()).top();
    QCOMPARE(probe.DialogTop(), top);

    // Any game dialog would do: it must take over the measured bounds exactly.
    TFormEredeti dialog(probe.V);
    probe.V->PlaceDialog(&dialog);
    QCOMPARE(dialog.Height(), height);
    QCOMPARE(dialog.Width(), width);
    QCOMPARE(dialog.Left(), left);
    QCOMPARE(dialog.Top(), top);
    // The button keeps its distance from the bottom edge, so it has moved along with the dialog's
    // new height.
    QCOMPARE(dialog.btOk->Top(), dialog.ClientHeight() - 35);
  }

  void dialogGeometryComesFromTheMaximisedWindowOnce() {
    auto probe = Probe();
    const int clientHeight = FForm->ClientHeight();
    QVERIFY(clientHeight > 1000); // the whole 1080-pixel screen but the menu bar
    // The bounds must already come from the maximised window, without a call to measure them here.
    QCOMPARE(probe.DialogBounds(),
             DialogBounds(QRect(FForm->ClientOrigin(), QSize(FForm->ClientWidth(), clientHeight)), FForm->Width(),
                          FForm->MonitorArea()));
    const QList<int> before{probe.DialogLeft(), probe.DialogTop(), probe.DialogWidth(), probe.DialogHeight()};
    FForm->showNormal();
    QTRY_VERIFY(!FForm->isMaximized());
    // A size that would give quite different bounds if the dialogs were measured again on this
    // window or on the way back to maximised.
    FForm->resize(700, 500);
    FForm->showMaximized();
    QTRY_VERIFY(FForm->isMaximized());
    QCOMPARE((QList<int>{probe.DialogLeft(), probe.DialogTop(), probe.DialogWidth(), probe.DialogHeight()}), before);
  }

  // A main window that the window manager never maximised (it kept only part of the state,
  // or none): the first game dialog gets the bounds the maximised window would give, from
  // its monitor's work area, not those of the window as it stands (which made a 7 x 38
  // dialog).
  void aMainWindowNeverMaximisedGivesTheMaximisedGeometry() {
    FForm->showNormal();
    QTRY_VERIFY(!FForm->isMaximized());
    FForm->resize(544, 300);
    QTRY_COMPARE(FForm->height(), 300);
    auto probe = Probe();
    // Drops what the maximised start had already measured. Nothing is measured explicitly
    // afterwards, so PlaceDialog has to find the bounds by itself.
    probe.ForgetDialogGeometry();
    TFormEredeti dialog(probe.V);
    probe.V->PlaceDialog(&dialog);
    // Maximised, the client area below the menu bar is the whole screen but the menu bar (no
    // frames here).
    const int menuBar = FForm->height() - FForm->ClientHeight();
    // The expected bounds are built from the 1920 x 1080 screen, not from the 544 x 300 window,
    // with the client area starting just below the menu bar.
    QCOMPARE(QRect(dialog.Left(), dialog.Top(), dialog.Width(), dialog.Height()),
             DialogBounds(QRect(0, menuBar, 1920, 1080 - menuBar), 1920, QRect(0, 0, 1920, 1080)));
  }

  void restoringLaysNothingOutAgain() {
    auto probe = Probe();
    probe.MakeBoard(QStringLiteral("1 2 3 / 4 9 6 / 7 8 5"));
    // Both lists are filled in the same row and column order, so equal lists mean that each tile
    // stayed where it was. The board is laid out while the window is maximised, and those places
    // must survive the restoring.
    QList<QPoint> before;
    for (const auto &row : probe.Tiles())
      for (const auto &tile : row)
        before << tile->pos();
    FForm->showNormal();
    QTRY_VERIFY(!FForm->isMaximized());
    QList<QPoint> after;
    for (const auto &row : probe.Tiles())
      for (const auto &tile : row)
        after << tile->pos();
    QCOMPARE(after, before);
  }

  // The first two rows expect the error's own text; the other two expect a fixed one, since
  // running out of memory has no text fit for the player and a thrown number has none at all.
  void anErrorInAHandlerIsReportedAndTheProgramGoesOn_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("platform error") << 0 << "A kép nem nyitható meg.";
    QTest::newRow("standard error") << 1 << "something broke";
    QTest::newRow("out of memory") << 2 << "Nincs elég memória a művelethez.";
    QTest::newRow("anything else") << 3 << "Ismeretlen hiba történt.";
  }
  void anErrorInAHandlerIsReportedAndTheProgramGoesOn() {
    QFETCH(int, kind);
    QFETCH(QString, text);
    TMessageLog log;
    // Owned by the client area as its child, so it is not deleted here.
    auto *tile = new TImage(FForm->Client());
    tile->setGeometry(0, 0, 50, 50);
    // A child added to a window that is already visible stays hidden until it is shown.
    tile->show();
    int clicks = 0;
    tile->OnClick = [&clicks, kind](TImage *) {
      ++clicks;
      // Set just before the throw, so nothing in the handler puts it back; the error report has to
      // do that.
      Screen::SetCursor(crHourGlass);
      switch (kind) {
      case 0: throw EPlatformError(QStringLiteral("A kép nem nyitható meg."));
      case 1: throw std::runtime_error("something broke");
      case 2: throw std::bad_alloc();
      default: throw 42;
      }
    };
    // The exception must be caught between the handler and this call; if it came through, the test
    // would end here.
    QTest::mouseClick(tile, Qt::LeftButton);
    QCOMPARE(log.Texts, QStringList{text});
    QCOMPARE(log.Captions, QStringList{QStringLiteral("Zorvanka")});
    QCOMPARE(Screen::Cursor(), crDefault);

    // The program goes on: events are handled and the next click arrives.
    bool timerRan = false;
    // A timer of zero length fires only once the event loop turns again, which shows that the
    // error has not stopped it.
    QTimer::singleShot(0, this, [&timerRan] { timerRan = true; });
    QTRY_VERIFY(timerRan);
    QTest::mouseClick(tile, Qt::LeftButton);
    QCOMPARE(clicks, 2);
    // The second click throws as well and must be reported again, so one report does not silence
    // later ones.
    QCOMPARE(log.Count(), 2);
  }

  void closingReleasesTheController_data() {
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("Kilépés") << true;
    QTest::newRow("close box") << false;
  }
  void closingReleasesTheController() {
    QFETCH(bool, byMenu);
    auto probe = Probe();
    probe.MakeBoard(QStringLiteral("1 2 3 / 4 9 6 / 7 8 5"));
    // A QPointer becomes null when its object is destroyed, so the checks below never touch freed
    // memory.
    QPointer<TVezerlo> controller = probe.V;
    QPointer<TImage> tile = probe.Tiles()[0][0].data();
    if (byMenu)
      FForm->Kilepes->trigger();
    else
      FForm->close();
    // Checked without letting events run in between: the controller must be gone by the time
    // closing returns, not at some later turn of the event loop.
    QVERIFY(controller.isNull());
    QVERIFY(tile.isNull());
    // The window is hidden but still exists, as the fixture holds it; that is why its handlers can
    // still be called below.
    QVERIFY(!FForm->isVisible());
    QCOMPARE(FForm->Vezerlo(), nullptr);
    // Every handler finds no controller and does nothing, without a message or a busy cursor.
    TMessageLog log;
    QTest::keyClick(FForm.get(), Qt::Key_Left); // nothing is left to hand keys to
    // Called directly, as a closed window's menus could not be used to reach them.
    FForm->UjClick();
    FForm->KeveresClick();
    FForm->EredetiClick();
    FForm->JelenlegiClick();
    FForm->NevjegyClick();
    // A tile that does not belong to a board, with a tag like a real one, so the click handler
    // gets as far as looking for the controller.
    TImage stray(FForm->Client());
    stray.SetTag(2);
    FForm->ImageClick(&stray);
    // Changes of the window's state have to cope without a controller too, though a maximised
    // window is otherwise where the dialogs' bounds come from.
    FForm->showNormal();
    FForm->showMaximized();
    QCOMPARE(log.Count(), 0);
    QCOMPARE(Screen::Cursor(), crDefault);
    // The commands that open a dialog must have opened none; the main window itself is the one
    // exception allowed.
    QCOMPARE(StrayWindows({FForm.get()}), QList<QWidget *>());
  }
};

ZORVANKA_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

// On a real X display with a window manager (run once under each of two): the menus by
// keyboard, with real keys through the X server. F10 opens "Játék" with "Új..." chosen;
// Alt pressed and released alone highlights the menu bar, where Left and Right move, Down
// and Enter open a menu and Esc goes back a step. Neither key moves a tile: like every key
// that is no menu shortcut they reach the board's key handler, which moves tiles only for
// the arrows. Once the menus are left, the arrows and E work as before.
#include "tests/Probe.h"
#include "tests/TestSupport.h"

#include <QMenu>
#include <QProcess>
#include <QtTest>

namespace {
// Types the keys (xdotool's names) into the active window, one after the other, letting
// the program take each before the next.
bool Keys(const QStringList &AKeys) {
  for (const QString &key : AKeys) {
    const QStringList arguments{QStringLiteral("key"), QStringLiteral("--clearmodifiers"), key};
    if (QProcess::execute(QStringLiteral("xdotool"), arguments) != 0)
      return false;
    QTest::qWait(150);
  }
  return true;
}
} // namespace

class TestX11Keyboard : public QObject {
  Q_OBJECT
  std::unique_ptr<TFormFo> FForm;
  // Every test's message boxes: none is shown, so a key that went astray cannot leave one
  // waiting for an answer.
  std::unique_ptr<TMessageLog> FLog;
  TVezerloProbe Probe() { return TVezerloProbe(FForm->Vezerlo()); }

  // The menu whose popup is open, if any.
  static QWidget *OpenMenu() { return QApplication::activePopupWidget(); }
  QAction *Highlighted() const { return FForm->MainMenu1->activeAction(); }

  // Closes whatever menu is still open, so the next test starts with none.
  void LeaveMenus() {
    for (int i = 0; i < 3 && (OpenMenu() || Highlighted()); ++i)
      Keys({QStringLiteral("Escape")});
    QTRY_VERIFY_WITH_TIMEOUT(!OpenMenu() && !Highlighted(), 10000);
  }

private slots:
  void initTestCase() {
    qInfo("window manager: %s", qgetenv("ZORVANKA_WM").constData());
    FForm = std::make_unique<TFormFo>();
    FForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
    FForm->activateWindow(); // in case the window manager came up after the window was mapped
    QVERIFY(QTest::qWaitForWindowActive(FForm.get(), 20000));
    Probe().StartGame(PatternImage(400, 300), {2, 2}); // every item enabled
  }
  void init() {
    QVERIFY(QTest::qWaitForWindowActive(FForm.get(), 20000));
    // A board that is not whole: keys other than the arrows change nothing on it.
    Probe().MakeBoard(QStringLiteral("1 2 / 4 3"));
    FLog = std::make_unique<TMessageLog>();
  }
  void cleanup() {
    LeaveMenus();
    FLog.reset();
  }
  void cleanupTestCase() { FForm.reset(); }

  void f10OpensTheFirstMenuAtItsFirstItem() {
    QVERIFY(Keys({QStringLiteral("F10")}));
    QTRY_COMPARE_WITH_TIMEOUT(OpenMenu(), FForm->Jtk1, 10000);
    QCOMPARE(FForm->Jtk1->activeAction(), FForm->Uj);
    QVERIFY(Keys({QStringLiteral("Down")}));
    QTRY_COMPARE_WITH_TIMEOUT(FForm->Jtk1->activeAction(), FForm->Keveres, 10000);
    // Right goes on to the next menu; Esc closes it and leaves its name highlighted.
    QVERIFY(Keys({QStringLiteral("Right")}));
    QTRY_COMPARE_WITH_TIMEOUT(OpenMenu(), FForm->Kep, 10000);
    QVERIFY(Keys({QStringLiteral("Escape")}));
    QTRY_VERIFY_WITH_TIMEOUT(!OpenMenu(), 10000);
    QCOMPARE(Highlighted(), FForm->Kep->menuAction());
    QVERIFY(Keys({QStringLiteral("Escape")}));
    QTRY_VERIFY_WITH_TIMEOUT(!Highlighted(), 10000);
    QCOMPARE(Probe().Arrangement(), QStringLiteral("1 2 / 4 3"));
    QCOMPARE(FLog->Count(), 0);
  }

  void altHighlightsTheMenuBar() {
    // The menu's name on the bar as drawn now.
    const auto look = [this](QMenu *AMenu) {
      QMenuBar *bar = FForm->MainMenu1;
      return bar->grab(bar->actionGeometry(AMenu->menuAction())).toImage();
    };
    const QImage plain = look(FForm->Jtk1);
    QVERIFY(Keys({QStringLiteral("Alt_L")}));
    QTRY_COMPARE_WITH_TIMEOUT(Highlighted(), FForm->Jtk1->menuAction(), 10000);
    QVERIFY(!OpenMenu());
    QVERIFY2(look(FForm->Jtk1) != plain, "the chosen menu looks like the others");
    QVERIFY(Keys({QStringLiteral("Right"), QStringLiteral("Right")}));
    QTRY_COMPARE_WITH_TIMEOUT(Highlighted(), FForm->Nvjegy1->menuAction(), 10000);
    QVERIFY(Keys({QStringLiteral("Left")}));
    QTRY_COMPARE_WITH_TIMEOUT(Highlighted(), FForm->Kep->menuAction(), 10000);
    QVERIFY(!OpenMenu());
    QVERIFY(Keys({QStringLiteral("Down")}));
    QTRY_COMPARE_WITH_TIMEOUT(OpenMenu(), FForm->Kep, 10000);
    QCOMPARE(FForm->Kep->activeAction(), FForm->Eredeti);
    QVERIFY(Keys({QStringLiteral("Escape")}));
    QTRY_VERIFY_WITH_TIMEOUT(!OpenMenu(), 10000);
    QCOMPARE(Highlighted(), FForm->Kep->menuAction());
    QVERIFY(Keys({QStringLiteral("Left"), QStringLiteral("Return")}));
    QTRY_COMPARE_WITH_TIMEOUT(OpenMenu(), FForm->Jtk1, 10000);
    QVERIFY(Keys({QStringLiteral("Escape"), QStringLiteral("Escape")}));
    QTRY_VERIFY_WITH_TIMEOUT(!OpenMenu() && !Highlighted(), 10000);
    // A second Alt leaves the bar as well.
    QVERIFY(Keys({QStringLiteral("Alt_L")}));
    QTRY_COMPARE_WITH_TIMEOUT(Highlighted(), FForm->Jtk1->menuAction(), 10000);
    QVERIFY(Keys({QStringLiteral("Alt_L")}));
    QTRY_VERIFY_WITH_TIMEOUT(!Highlighted(), 10000);
    QCOMPARE(Probe().Arrangement(), QStringLiteral("1 2 / 4 3"));
    QCOMPARE(FLog->Count(), 0);
  }

  // F10 and Alt on a board that is not whole move nothing, nor do the arrows while the
  // menus have the keys; on a whole board that no move has completed yet they complete
  // it, as any key other than an arrow does. Afterwards the arrows and E work as before.
  void f10AndAltMoveNoTile_data() {
    QTest::addColumn<QString>("key");
    QTest::newRow("F10") << QStringLiteral("F10");
    QTest::newRow("Alt") << QStringLiteral("Alt_L");
  }
  void f10AndAltMoveNoTile() {
    QFETCH(QString, key);
    const QString board = QStringLiteral("1 2 / 4 3");
    const TMessageLog &log = *FLog;
    QVERIFY(Keys({key}));
    QTRY_VERIFY_WITH_TIMEOUT(OpenMenu() || Highlighted(), 10000);
    QVERIFY(Keys({QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Up"), QStringLiteral("Down")}));
    QCOMPARE(Probe().Arrangement(), board);
    LeaveMenus();
    QCOMPARE(Probe().Arrangement(), board);
    QCOMPARE(log.Count(), 0);

    // The arrows move tiles again: Left slides tile 3 into the gap, which completes it.
    QVERIFY(Keys({QStringLiteral("Left")}));
    QTRY_COMPARE_WITH_TIMEOUT(Probe().Arrangement(), QStringLiteral("1 2 / 3 4"), 10000);
    QCOMPARE(log.Texts, QStringList{QStringLiteral("Sikerült!")});

    // A whole board that no move completed: the key runs the completion check.
    Probe().MakeBoard(QStringLiteral("1 2 / 3 4"));
    QVERIFY(Keys({key}));
    QTRY_COMPARE_WITH_TIMEOUT(log.Count(), 2, 10000);
    QVERIFY(Probe().Solved());
    LeaveMenus();

    // E opens the picture as cut, as before (a new game: the viewer needs its picture).
    Probe().StartGame(PatternImage(400, 300), {2, 2});
    TModalAnswer viewer([](QWidget *AModal) { AModal->close(); }, 20000);
    QVERIFY(Keys({QStringLiteral("e")}));
    QTRY_VERIFY_WITH_TIMEOUT(viewer.Fired(), 20000);
  }
};

ZORVANKA_TEST_MAIN(TestX11Keyboard)
#include "tst_x11keyboard.moc"

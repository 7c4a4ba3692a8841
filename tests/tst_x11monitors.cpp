// Two monitors side by side on one X screen (with_x11.sh --monitors
// 1600x1000+0+0,1280x1024+1600+0): with the main window maximised on the second, every
// dialog opens on the second, with the bounds measured there, and the board's scale
// follows the second's size.
#include "forms/FrmJelenlegi.h"
#include "game/rules/uSzabalyok.h"
#include "tests/Probe.h"
#include "tests/TestSupport.h"
#include "tests/XOutside.h"

#include <QScreen>
#include <QtTest>

class TestX11Monitors : public QObject {
  Q_OBJECT
  std::unique_ptr<TFormFo> FForm;
  TVezerloProbe Probe() { return TVezerloProbe(FForm->Vezerlo()); }
  QRect FSecond; // the second monitor's available area

  QRect Outer() { return Outside(FForm.get()).Outer(); }

  // The outer bounds of the dialog that the command opens, once it is up.
  QRect OpenAndLook(TMenuItem *ACommand) {
    QRect outer;
    ::OpenAndLook(
        ACommand,
        SettledAndActive(),
        [&outer](QWidget *AModal) {
          outer = Outside(AModal).Outer();
          AModal->close();
        });
    return outer;
  }

private slots:
  void initTestCase() {
    qInfo("desktop: %s", qPrintable(Desktop().Name));
    const QList<QScreen *> screens = QGuiApplication::screens();
    QCOMPARE(screens.size(), 2);
    for (const QScreen *screen : screens)
      if (screen->geometry().left() == 1600)
        FSecond = screen->availableGeometry();
    QCOMPARE(FSecond.size(), QSize(1280, 1024));
    FForm = std::make_unique<TFormFo>();
    FForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
    FForm->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FForm.get(), 20000));
    QTRY_COMPARE_WITH_TIMEOUT(Outer(), QRect(0, 0, 1600, 1000), 20000);
    // And Qt has heard of it: the program has measured the dialogs' geometry on it. A test
    // that restored the window before then would be restoring a window not yet maximised.
    QTRY_VERIFY_WITH_TIMEOUT(FForm->isMaximized() && Probe().DialogHeight() == FForm->ClientHeight() - 60, 20000);
  }
  void cleanupTestCase() { FForm.reset(); }

  // As a player takes it there: restored, moved over, maximised on the second.
  void theMainWindowGoesToTheSecondMonitor() {
    FForm->showNormal();
    // Restored as the window system has it and as Qt has heard it, before Qt moves it (a
    // move carries the size Qt has).
    QTRY_VERIFY_WITH_TIMEOUT(!FForm->isMaximized() && Outer().width() < 1000 && FForm->width() < 1000, 20000);
    FForm->move(FSecond.left() + 100, 100);
    QTRY_COMPARE_WITH_TIMEOUT(FForm->MonitorArea(), FSecond, 20000);
    FForm->showMaximized();
    QTRY_COMPARE_WITH_TIMEOUT(Outer(), FSecond, 20000);
    // The dialogs' common geometry, measured again there, with the outer width the window
    // system gives: the program hears of the maximised window's frame an event after its
    // size (openbox drops the borders), and until then both its measure and its own
    // width would still hold the restored frame.
    auto probe = Probe();
    QTRY_COMPARE_WITH_TIMEOUT(
        probe.DialogBounds(),
        DialogBounds(QRect(FForm->ClientOrigin(), QSize(FForm->ClientWidth(), FForm->ClientHeight())), Outer().width(),
                     FSecond),
        20000);
  }

  void everyDialogOpensThere() {
    auto probe = Probe();
    probe.StartGame(PatternImage(800, 600), {4, 3}, {8, 6});
    const QRect common(probe.DialogLeft(), probe.DialogTop(), probe.DialogWidth(), probe.DialogHeight());
    QVERIFY(FSecond.contains(common));
    const QRect main = Outer();
    QCOMPARE(OpenAndLook(FForm->Nevjegy),
             QRect(main.left() + (main.width() - 192) / 2, main.top() + (main.height() - 156) / 2, 192, 156));
    QCOMPARE(OpenAndLook(FForm->Uj), common);
    QCOMPARE(OpenAndLook(FForm->Eredeti), common);
    const QRect current = OpenAndLook(FForm->Jelenlegi);
    QCOMPARE(current.size(), QSize(960, 768)); // three quarters of the second's area
    QVERIFY(FSecond.contains(current));
  }

  // A big picture is shrunk for the second monitor's client area: 4000 x 3000 fits its
  // width, 1280 less the margin of 30.
  void theScaleFollowsIt() {
    QCOMPARE(FForm->ClientWidth(), 1280);
    QCOMPARE(Probe().V->FitScale(4000, 3000), 1250 / 4000.0);
  }
};

ZORVANKA_TEST_MAIN(TestX11Monitors)
#include "tst_x11monitors.moc"

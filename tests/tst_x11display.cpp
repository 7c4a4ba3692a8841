// On a real X display with a window manager: the maximised main window, the dialogs'
// common geometry with real window frames, activation resetting the busy cursor.
#include "forms/FrmEredeti.h"
#include "forms/FrmJelenlegi.h"
#include "forms/FrmNevjegy.h"
#include "tests/Probe.h"
#include "tests/TestSupport.h"

#include <QScreen>
#include <QtTest>

class TestX11Display : public QObject {
  Q_OBJECT
  std::unique_ptr<TFormFo> FForm;
  TVezerloProbe Probe() { return TVezerloProbe(FForm->Vezerlo()); }

  // What a game dialog looked like once the window manager had framed and activated it.
  struct TSeen {
    QRect Frame;
    int OkTop = 0;
    int ClientHeight = 0;
    TCursor Cursor = crHourGlass;
  };
  TSeen OpenAndLook(TMenuItem *ACommand) {
    TSeen seen;
    // Looks from the dialog's own loop, never from inside one of its handlers: the
    // activate handler dispatches pending events before it resets the cursor.
    TModalAnswer answer(
        [&](QWidget *AModal) {
      auto *dialog = static_cast<TFormOk *>(AModal);
      auto *look = new QTimer(dialog);
      auto *tries = new int(0);
      connect(look, &QTimer::destroyed, [tries] { delete tries; });
      connect(look, &QTimer::timeout, dialog, [&seen, dialog, look, tries] {
        // Qt learns a window's frame from the window manager a little later, and now and
        // then not at all; after a second the frame the program estimates stands in.
        const bool framed = dialog->frameGeometry() != dialog->geometry() || ++*tries > 20;
        // Wait for the activate handler to have finished too (it may run this timer itself).
        const bool settled = Screen::Cursor() == crDefault || *tries > 400;
        if (!dialog->isActiveWindow() || !framed || !settled)
          return;
        look->stop();
        seen.Frame = QRect(dialog->pos(), OuterSize(dialog));
        seen.OkTop = dialog->btOk->Top();
        seen.ClientHeight = dialog->ClientHeight();
        seen.Cursor = Screen::Cursor();
        dialog->close();
      });
      look->start(50);
        },
        30000);
    ACommand->trigger();
    return seen;
  }

private slots:
  void initTestCase() {
    FForm = std::make_unique<TFormFo>();
    FForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
    FForm->activateWindow(); // in case the window manager came up after the window was mapped
    QVERIFY(QTest::qWaitForWindowActive(FForm.get(), 20000));
  }
  void cleanupTestCase() { FForm.reset(); }

  void theMainWindowIsMaximisedAndGivesTheDialogGeometry() {
    const QRect screen = FForm->screen()->availableGeometry();
    // The window manager may take its time on a loaded machine.
    QTRY_VERIFY_WITH_TIMEOUT(FForm->isMaximized(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(FForm->frameGeometry().width(), screen.width(), 20000);
    auto probe = Probe();
    QTRY_COMPARE_WITH_TIMEOUT(probe.DialogHeight(), FForm->ClientHeight() - 60, 20000);
    QVERIFY(FForm->ClientHeight() > screen.height() - 100);
    QCOMPARE(probe.DialogWidth(), int(std::llrint((FForm->ClientHeight() - 60) * 1.3333333333333333334L)));
    QCOMPARE(probe.DialogTop(), FForm->ClientOrigin().y() + 30);
    QCOMPARE(probe.DialogLeft(), (FForm->Width() - probe.DialogWidth()) / 2);
    QVERIFY(FForm->ClientOrigin().y() > FForm->frameGeometry().top()); // below the menu bar
  }

  void gameDialogsTakeTheCommonGeometry() {
    auto probe = Probe();
    probe.Picture() = std::make_unique<TPicture>();
    probe.Picture()->Assign(PatternImage(800, 600));
    probe.Division() = {4, 3};
    probe.MaxDivision() = {8, 6};
    FForm->EnableGameMenus();
    probe.V->BuildBoard();
    const QRect common(probe.DialogLeft(), probe.DialogTop(), probe.DialogWidth(), probe.DialogHeight());

    // The first dialog can only guess its frame; from then on the frame is known.
    const TSeen first = OpenAndLook(FForm->Eredeti);
    qInfo("first framed dialog: %d,%d %dx%d for %d,%d %dx%d", first.Frame.x(), first.Frame.y(), first.Frame.width(),
          first.Frame.height(), common.x(), common.y(), common.width(), common.height());
    QVERIFY(qAbs(first.Frame.height() - common.height()) <= 40);
    const TSeen second = OpenAndLook(FForm->Eredeti);
    QCOMPARE(second.Frame, common);
    QCOMPARE(second.OkTop, second.ClientHeight - 35);
    QCOMPARE(second.Cursor, crDefault); // the dialog became active and reset the busy cursor
    QCOMPARE(Screen::Cursor(), crDefault);

    // The "Jelenlegi" viewer keeps the window system's place and size.
    const TSeen current = OpenAndLook(FForm->Jelenlegi);
    QVERIFY(current.Frame != common);
    QCOMPARE(current.OkTop, current.ClientHeight - 35);
    QCOMPARE(current.Cursor, crDefault);
  }

  void theAboutBoxIsCentredAtItsOwnSize() {
    QRect frame;
    TModalAnswer answer([&](QWidget *AModal) {
      auto *look = new QTimer(AModal);
      auto *tries = new int(0);
      connect(look, &QTimer::destroyed, [tries] { delete tries; });
      connect(look, &QTimer::timeout, AModal, [&frame, AModal, look, tries] {
        const bool framed = AModal->frameGeometry() != AModal->geometry() || ++*tries > 20;
        if (!AModal->isActiveWindow() || !framed)
          return;
        look->stop();
        frame = QRect(AModal->pos(), OuterSize(AModal));
        qInfo() << "about box:" << AModal << AModal->frameGeometry() << AModal->geometry() << *tries;
        AModal->close();
      });
      look->start(50);
    });
    FForm->Nevjegy->trigger();
    QCOMPARE(frame.size(), QSize(192, 156));
    const QRect main = FForm->frameGeometry();
    QVERIFY(qAbs(frame.center().x() - main.center().x()) <= 1);
    QVERIFY(qAbs(frame.center().y() - main.center().y()) <= 1);
  }

  void restoringGivesTheDesignedBoundsAndKeepsTheDialogs() {
    auto probe = Probe();
    const QList<int> dialogs{probe.DialogLeft(), probe.DialogTop(), probe.DialogWidth(), probe.DialogHeight()};
    FForm->showNormal();
    QTRY_VERIFY_WITH_TIMEOUT(!FForm->isMaximized(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(FForm->frameGeometry(), QRect(236, 137, 544, 375), 20000);
    QCOMPARE((QList<int>{probe.DialogLeft(), probe.DialogTop(), probe.DialogWidth(), probe.DialogHeight()}), dialogs);
  }
};

ZORVANKA_TEST_MAIN(TestX11Display)
#include "tst_x11display.moc"

// A whole game through the real windows: "Új..." -> open a picture -> choose the division
// -> "Ok" -> slide tiles until "Sikerült!" -> "Jelenlegi..." -> "Mentés..." -> the saved
// file is the picture as cut.
#include "forms/FrmJelenlegi.h"
#include "tests/Probe.h"
#include "tests/TestSupport.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Answers the next file dialog: the name into its name field, then Return.
std::unique_ptr<TModalAnswer> TypeIntoFileDialog(const QString &AFileName, int AEntry = 0) {
  return std::make_unique<TModalAnswer>([AFileName, AEntry](QWidget *AModal) {
    auto *dialog = qobject_cast<QFileDialog *>(AModal);
    QVERIFY(dialog);
    dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"))->setCurrentIndex(AEntry);
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    name->setFocus();
    name->setText(AFileName); // typed keys would open the completer's popup
    QTest::keyClick(name, Qt::Key_Return);
  });
}

void SetSpin(TSpinEdit *ASpin, int AValue) {
  ASpin->setFocus();
  ASpin->selectAll();
  QTest::keyClicks(ASpin, QString::number(AValue));
}
} // namespace

class TestGame : public QObject {
  Q_OBJECT

private slots:
  void aWholeGame() {
    QTemporaryDir folder;
    const QString pictureFile = folder.filePath(QStringLiteral("kep.jpg"));
    QVERIFY(PatternImage(641, 479).save(pictureFile, "JPEG", 95));
    const QString savedFile = folder.filePath(QStringLiteral("jelenlegi.bmp"));

    TFormFo form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    RandSeed(20261216);

    // "Új...": open the picture, cut it 3 x 2, Ok.
    QString limits;
    TModalAnswer newGame([&](QWidget *AModal) {
      auto *dialog = qobject_cast<TFormUj *>(AModal);
      QVERIFY(dialog);
      auto open = TypeIntoFileDialog(pictureFile);
      QTest::mouseClick(dialog->btMegnyitas, Qt::LeftButton);
      QVERIFY(open->Fired());
      limits = dialog->lbFelbontas->text();
      SetSpin(dialog->seVizszintes, 3);
      SetSpin(dialog->seFuggoleges, 2);
      QCOMPARE(TFormUjProbe(dialog).PreviewDivision(), (TDivision{3, 2}));
      QTest::mouseClick(dialog->btOk, Qt::LeftButton);
    });
    form.Uj->trigger();
    QVERIFY(newGame.Fired());
    QCOMPARE(limits, QStringLiteral("12x9"));
    TVezerloProbe probe(form.Vezerlo());
    QCOMPARE(probe.Division(), (TDivision{3, 2}));
    QVERIFY(form.Jelenlegi->isEnabled());

    // Slide the tiles home with clicks; the message box is the real one.
    QString text, caption;
    QMessageBox::Icon icon = QMessageBox::Warning;
    int buttons = 0;
    TModalAnswer success([&](QWidget *AModal) {
      auto *box = qobject_cast<QMessageBox *>(AModal);
      QVERIFY(box);
      text = box->text();
      caption = box->windowTitle();
      icon = box->icon();
      buttons = int(box->buttons().size());
      QTest::keyClick(box, Qt::Key_Return);
    });
    const auto tileWithTag = [&probe](int ATag) -> TImage * {
      for (const auto &row : probe.Tiles())
        for (const auto &tile : row)
          if (tile->Tag() == ATag)
            return tile;
      return nullptr;
    };
    const QList<int> clicks = SolvingClicks(probe.V->Board());
    for (int tag : clicks)
      QTest::mouseClick(tileWithTag(tag), Qt::LeftButton);
    if (clicks.isEmpty())
      QTest::keyClick(&form, Qt::Key_Space); // the shuffle came out whole
    QVERIFY(success.Fired());
    QCOMPARE(text, QStringLiteral("Sikerült!"));
    QCOMPARE(caption, QStringLiteral("Vége"));
    QCOMPARE(icon, QMessageBox::NoIcon);
    QCOMPARE(buttons, 1);

    // J: the current arrangement; "Mentés..." saves it as BMP; the viewer stays open.
    bool stillOpen = false;
    TModalAnswer viewer([&](QWidget *AModal) {
      auto *current = qobject_cast<TFormJelenlegi *>(AModal);
      QVERIFY(current);
      auto save = TypeIntoFileDialog(savedFile, 0);
      QTest::mouseClick(current->btMentes, Qt::LeftButton);
      QVERIFY(save->Fired());
      stillOpen = current->isVisible();
      QTest::mouseClick(current->btOk, Qt::LeftButton);
    });
    form.activateWindow(); // the offscreen platform does not hand the focus back by itself
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_J);
    QVERIFY(viewer.Fired());
    QVERIFY(stillOpen);

    TPicture picture;
    picture.LoadFromFile(pictureFile);
    // 641 % 3 = 2 spare columns (even: none dropped at the left), 479 % 2 = 1 spare row (at the top).
    const QImage asCut = picture.Bitmap().copy(0, 1, 639, 478);
    QImage saved(savedFile, "BMP");
    QCOMPARE(saved.size(), asCut.size());
    QVERIFY(saved.convertToFormat(QImage::Format_RGB32) == asCut);
    form.close();
    QCOMPARE(StrayWindows({&form}), QList<QWidget *>());
  }
};

ZORVANKA_TEST_MAIN(TestGame)
#include "tst_game.moc"

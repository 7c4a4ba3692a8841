// Opening and saving pictures through the controller: limits, messages, the candidate
// picture, formats by entry, and Qt's own file dialogs with their preview pane.
#include "platform/pictures/Jpeg.h"
#include "tests/GameFixture.h"
#include "tests/TestSupport.h"

#include <QAbstractItemView>
#include <QAction>
#include <QHeaderView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// JPEG files through the program's own codec: not every build's Qt reads or writes JPEG
// itself (the Windows program's has no JPEG plugin).
bool WriteJpeg(const QImage &AImage, const QString &AFileName) {
  // The encoding comes first, so a picture that cannot be encoded leaves no file behind. The
  // result is true only when the whole byte count was written; the file closes when the function
  // returns.
  QByteArray bytes;
  QFile file(AFileName);
  return EncodeJpeg(AImage, 90, &bytes) && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
// Goes by the contents, so the file's name does not matter. A file that cannot be opened gives a
// null image, which a caller sees as a size of 0 x 0.
QImage ReadJpeg(const QString &AFileName) {
  QFile file(AFileName);
  return file.open(QIODevice::ReadOnly) ? DecodeJpeg(file.readAll()).Image : QImage();
}

// Returns fewer bytes than asked from a shorter file and none from a file that cannot be opened,
// so a comparison with a signature fails there by itself.
QByteArray Head(const QString &AFileName, int ACount) {
  QFile file(AFileName);
  return file.open(QIODevice::ReadOnly) ? file.read(ACount) : QByteArray();
}

const QString TooSmall = QStringLiteral("A kép túl kicsi. Az egyes oldalaknak minimum 100 pixelnek kell lennie.");

// Every text a window shows of its own: its title, its labels, its buttons and their tips,
// the entries of its boxes (but the folder box, which shows the folder's path), the headers
// of its lists, its actions (the context menus' items). The files and folders listed are
// the player's, not the program's.
QStringList ShownTexts(QWidget *AWindow) {
  // findChildren goes down through all levels, so the widgets of nested panes count too, whether
  // they are visible at the moment or not.
  QStringList texts{AWindow->windowTitle()};
  for (auto *label : AWindow->findChildren<QLabel *>())
    texts << label->text();
  for (auto *button : AWindow->findChildren<QAbstractButton *>())
    texts << button->text() << button->toolTip();
  for (auto *box : AWindow->findChildren<QComboBox *>())
    if (box->objectName() != QLatin1String("lookInCombo"))
      for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
  // A header without a model has no texts to give; the loop's condition tests that before it asks
  // for the count.
  for (auto *header : AWindow->findChildren<QHeaderView *>())
    for (int i = 0; header->model() && i < header->count(); ++i)
      texts << header->model()->headerData(i, header->orientation()).toString();
  for (auto *action : AWindow->findChildren<QAction *>())
    texts << action->text() << action->toolTip();
  // Separators and icon buttons bring empty texts. Duplicates are common because an action without
  // a tip of its own returns its text as the tip.
  texts.removeAll(QString());
  texts.removeDuplicates();
  return texts;
}

// The words of Qt's own English texts for its file dialog and standard buttons, which the
// program shows in Hungarian from Qt's translation that it carries.
QStringList EnglishWordsIn(const QStringList &ATexts) {
  // All in lower case, as each word found is lowered before the comparison. Whole words are
  // compared, so a longer word that merely contains one of these does not count.
  static const QStringList english = QStringLiteral(
      "look in file name files type types back forward parent directory directories create new folder list view "
      "detail details open save cancel size date modified kind show hidden rename delete preview all computer recent "
      "places find drive yes no apply close discard reset help abort retry ignore").split(QLatin1Char(' '));
  // Letters of any alphabet, so that an accented word stays in one piece: "Mégse" is one word, not
  // "M" and "gse".
  static const QRegularExpression word(QStringLiteral("\\p{L}+"));
  // The mnemonic sign is taken out before the text is cut into words, otherwise "S&ave" would fall
  // into "S" and "ave" and be missed. The words are returned as they were shown, for the failure
  // message.
  QStringList found;
  for (const QString &text : ATexts)
    for (const QRegularExpressionMatch &match : word.globalMatch(QString(text).remove(QLatin1Char('&'))))
      if (english.contains(match.captured().toLower()))
        found << match.captured();
  return found;
}
} // namespace

// The file dialogs are answered in two ways. TFileDialogScript hands out prepared answers and
// records in Seen what was asked for; TModalAnswer runs a function on the real QFileDialog while
// it is open. Both stand before the call to OpenPicture or SaveCurrent, since that call does not
// return until its dialog is answered.
class TestFiles : public TGameFixture {
  Q_OBJECT

private slots:
  // Runs before each data row. The fixture's own init has to come first, as the probe works on
  // what that sets up. The empty candidate gives the tests an object whose replacement or survival
  // they can check.
  void init() {
    TGameFixture::init();
    Probe().NewPicture() = std::make_unique<TPicture>();
  }

  // A refused picture is expected to give -1 for both limits. The accepted sizes agree with one
  // column or row for each whole 50 pixels: 640 / 50 = 12.8 gives 12, and 480 / 50 = 9.6 gives 9.
  void limits_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::newRow("640 x 480 fits: 12 x 9") << QSize(1030, 730) << QSize(640, 480) << 12 << 9;
    // The smallest picture accepted: a side of exactly 100 still passes.
    QTest::newRow("100 x 100: 2 x 2") << QSize(1030, 730) << QSize(100, 100) << 2 << 2;
    // One short side is enough for a refusal; the width of 120 does not make up for the height of
    // 99.
    QTest::newRow("120 x 99: too small") << QSize(1030, 730) << QSize(120, 99) << -1 << -1;
    // Both sides of the file are above 100, yet it is refused, because the size as shown counts.
    // Shrunk to a width of 1000, its height becomes 200 x 1000 / 5000 = 40.
    QTest::newRow("5000 x 200: 40 high on screen") << QSize(1030, 730) << QSize(5000, 200) << -1 << -1;
    QTest::newRow("3000 x 2000: 19, not 20") << QSize(1030, 800) << QSize(3000, 2000) << 19 << 13;
  }
  void limits() {
    QFETCH(QSize, client);
    QFETCH(QSize, picture);
    QFETCH(int, columns);
    QFETCH(int, rows);
    // The limits depend on the room in the client area, so its size has to be set before the
    // picture is opened.
    QVERIFY(SetClientSize(FForm.get(), client.width(), client.height()));
    const QString file = Bmp(QStringLiteral("%1x%2.bmp").arg(picture.width()).arg(picture.height()),
                             picture.width(), picture.height());
    TMessageLog log;
    TFileDialogScript script({{file}});
    auto probe = Probe();
    // Kept only to compare addresses later; it must not be followed, since a successful opening
    // replaces the object.
    TPicture *before = probe.NewPicture().get();
    TDivision limits;
    probe.V->OpenPicture(limits);
    QCOMPARE(limits.Columns, columns);
    QCOMPARE(limits.Rows, rows);
    QCOMPARE(Screen::Cursor(), crHourGlass); // the caller puts the cursor back
    // One opening asks once: a refused picture does not bring the dialog up again.
    QCOMPARE(script.Seen.size(), 1);
    QCOMPARE(script.Seen[0].Kind, TPictureDialog::dkOpen);
    QCOMPARE(script.Seen[0].Filter, QStringLiteral("Minden képfájl (*.jpg;*.jpeg;*.bmp)|*.jpg;*.jpeg;*.bmp|JPEG "
                                                   "(*.jpg;*.jpeg)|*.jpg;*.jpeg|BMP (*.bmp)|*.bmp"));
    // Entries count from 1 here, so this is the one for all picture files.
    QCOMPARE(script.Seen[0].FilterIndex, 1);
    QCOMPARE(script.Seen[0].FileName, QString());
    QCOMPARE(script.Seen[0].Cursor, crDefault); // the default cursor while choosing
    if (columns == -1) {
      QCOMPARE(log.Texts, QStringList{TooSmall});
      QCOMPARE(log.Captions, QStringList{QStringLiteral("Hiba")});
      // A refusal leaves the very same object in place, not an equal copy.
      QCOMPARE(probe.NewPicture().get(), before);
    } else {
      QCOMPARE(log.Count(), 0);
      QVERIFY(probe.NewPicture().get() != before);
      QCOMPARE(probe.NewPicture()->Bitmap().size(), picture);
    }
  }

  // Each row fails in one of three ways: silently (cancelled), with a message and a normal return,
  // or with an exception and no message from the controller.
  void theCandidateStaysWhenALaterOpeningFails_data() {
    QTest::addColumn<QString>("second"); // what the second opening chooses
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("raises");
    QTest::newRow("cancelled") << QString() << QString() << false;
    QTest::newRow("missing") << "nincs.bmp" << "A kép nem létezik." << false;
    // The path exists and has a picture's extension but is a folder, so testing for mere existence
    // would let it through.
    QTest::newRow("a folder") << "mappa.jpg" << "A kép nem létezik." << false;
    QTest::newRow("too small") << "kicsi.bmp" << TooSmall << false;
    QTest::newRow("not a picture") << "szemet.jpg" << QString() << true;
    // The contents are a good JPEG; the row expects an error because they do not match the
    // extension.
    QTest::newRow("a JPEG under a .bmp name") << "valojaban.bmp" << QString() << true;
  }
  void theCandidateStaysWhenALaterOpeningFails() {
    QFETCH(QString, second);
    QFETCH(QString, message);
    QFETCH(bool, raises);
    // 90 x 90 is below the minimum of 100 on both sides.
    Bmp(QStringLiteral("kicsi.bmp"), 90, 90);
    QDir(FDir->path()).mkpath(QStringLiteral("mappa.jpg"));
    {
      // The enclosing block ends the file object's life, so the text is on disk and the file
      // closed before the controller opens it.
      QFile junk(FDir->filePath(QStringLiteral("szemet.jpg")));
      QVERIFY(junk.open(QIODevice::WriteOnly));
      junk.write("this is no picture at all");
    }
    QVERIFY(WriteJpeg(PatternImage(300, 200), FDir->filePath(QStringLiteral("valojaban.bmp"))));

    // The answers are used in order, one for each opening: first a good picture, then the row's
    // choice. An answer without a name is a cancelled dialog.
    TFileDialogScript script({{Bmp(QStringLiteral("elso.bmp"), 400, 300)},
                          {second.isEmpty() ? QString() : FDir->filePath(second)}});
    auto probe = Probe();
    TDivision limits;
    probe.V->OpenPicture(limits);
    // 400 / 50 = 8 columns and 300 / 50 = 6 rows: the first opening has succeeded, so there is a
    // real candidate to lose.
    QCOMPARE(limits, (TDivision{8, 6}));
    TPicture *first = probe.NewPicture().get();

    // Set up after the first opening, so it holds the messages of the second alone.
    TMessageLog log;
    QString error;
    // Only the platform's error is expected. Another exception type would pass this handler and
    // fail the test.
    try {
      probe.V->OpenPicture(limits);
    } catch (const EPlatformError &e) {
      error = e.Message();
    }
    // The variable still held 8 x 6 when the second call began, so the -1 values show that the
    // call writes them in every row, the raising ones included.
    QCOMPARE(limits, (TDivision{-1, -1}));
    // The address and the size are both checked: the candidate must be neither exchanged nor
    // loaded over by the failed attempt.
    QCOMPARE(probe.NewPicture().get(), first);
    QCOMPARE(probe.NewPicture()->Bitmap().size(), QSize(400, 300));
    QCOMPARE(log.Texts, message.isEmpty() ? QStringList() : QStringList{message});
    if (raises) // the error report names the file
      QVERIFY2(error.contains(second), qPrintable(error));
    else
      QCOMPARE(error, QString());
  }

  // The limits prove that the file was really accepted: 320 / 50 = 6.4 gives 6 and 240 / 50 = 4.8
  // gives 4.
  void extensionsMatchInAnyCase() {
    const QString file = FDir->filePath(QStringLiteral("NAGY.JPG"));
    QVERIFY(WriteJpeg(PatternImage(320, 240), file));
    TFileDialogScript script({{file}});
    TDivision limits;
    Probe().V->OpenPicture(limits);
    QCOMPARE(limits, (TDivision{6, 4}));
  }

  // The entry counts from 1: 1 is the bitmap, 2 the JPEG. The first two rows set the name against
  // the entry, and the entry must win; the first bytes of the file tell which format was written.
  void theFormatFollowsTheEntry_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("magic");
    QTest::newRow("BMP under .jpg") << 1 << "a.jpg" << QByteArray("BM");
    QTest::newRow("JPEG under .bmp") << 2 << "b.bmp" << QByteArray("\xFF\xD8\xFF");
    QTest::newRow("BMP") << 1 << "c.bmp" << QByteArray("BM");
    QTest::newRow("JPEG") << 2 << "d.JPG" << QByteArray("\xFF\xD8\xFF");
  }
  void theFormatFollowsTheEntry() {
    QFETCH(int, entry);
    QFETCH(QString, name);
    QFETCH(QByteArray, magic);
    const QString file = FDir->filePath(name);
    {
      QFile old(file); // an existing file is replaced without a question
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("old contents");
    }
    TFileDialogScript script({{file, entry}});
    // The image is a child of the client area but lives on the stack, so it goes before the form
    // does.
    TImage image(FForm->Client());
    const QImage picture = PatternImage(123, 45);
    image.SetBitmap(picture);
    Probe().V->SaveCurrent(&image);
    QCOMPARE(script.Seen[0].Kind, TPictureDialog::dkSave);
    QCOMPARE(script.Seen[0].Filter, QStringLiteral("Bitkép (*.BMP)|*.BMP|JPEG(*.JPG)|*.JPG"));
    QCOMPARE(script.Seen[0].DefaultExt, QStringLiteral("bmp"));
    QCOMPARE(script.Seen[0].FilterIndex, 1);
    QCOMPARE(Head(file, magic.size()), magic);
    QCOMPARE(Screen::Cursor(), crDefault);
    // Read with the format the entry stands for, because in two of the rows the extension says
    // something else.
    const QImage saved = entry == 1 ? QImage(file, "BMP") : ReadJpeg(file);
    QCOMPARE(saved.size(), picture.size());
    // Pixels are compared for the bitmap alone, as JPEG changes them slightly. QImage's comparison
    // also looks at the pixel format, hence the conversion first.
    if (entry == 1)
      QVERIFY(saved.convertToFormat(QImage::Format_RGB32) == picture);
  }

  // The picture to save is there, so it is the empty answer, a cancelled dialog, that keeps the
  // folder empty.
  void aCancelledSaveWritesNothing() {
    TFileDialogScript script({TFileDialogScript::TAnswer{}});
    TImage image(FForm->Client());
    image.SetBitmap(PatternImage(10, 10));
    Probe().V->SaveCurrent(&image);
    QCOMPARE(QDir(FDir->path()).entryList(QDir::Files), QStringList());
    QCOMPARE(Screen::Cursor(), crDefault);
  }

  // Qt's own dialogs: the filters as written, the preview pane, a typed name.
  void theOpenDialogShowsAPreview() {
    // Three files with different fates: a .bmp and an upper-case .JPG that the filter must list,
    // and a .png that it must leave out.
    const QString file = Bmp(QStringLiteral("elonezet.bmp"), 640, 480);
    QVERIFY(WriteJpeg(PatternImage(40, 30), FDir->filePath(QStringLiteral("NAGY.JPG"))));
    QVERIFY(PatternImage(40, 30).save(FDir->filePath(QStringLiteral("mas.png")), "PNG"));
    QString shownFilter;
    QStringList buttons;
    QStringList texts;
    bool previewShown = false;
    QString previewInfo;
    // Runs while OpenPicture waits in the modal dialog. A failed QVERIFY leaves this function
    // alone, not the test, so what was seen is stored in locals and compared once the dialog has
    // closed.
    TModalAnswer answer([&](QWidget *AModal) {
      auto *dialog = qobject_cast<QFileDialog *>(AModal);
      QVERIFY(dialog);
      shownFilter = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"))->currentText();
      for (QAbstractButton *button : dialog->findChild<QDialogButtonBox *>()->buttons())
        buttons << button->text().remove(QLatin1Char('&'));
      dialog->setDirectory(FDir->path());
      // The folder is read in the background; select the file once it is listed.
      auto *model = dialog->findChild<QFileSystemModel *>();
      QTRY_VERIFY(model && model->index(file).isValid());
      // Extensions match in any letter case; other files are not offered.
      const auto listed = [model, this] {
        QStringList names;
        const QModelIndex folder = model->index(FDir->path());
        for (int row = 0; row < model->rowCount(folder); ++row)
          names << model->index(row, 0, folder).data().toString();
        // The order goes by character code, which puts capitals first: "NAGY.JPG" before
        // "elonezet.bmp".
        names.sort();
        return names;
      };
      QTRY_COMPARE(listed(), (QStringList{"NAGY.JPG", "elonezet.bmp"}));
      // The player clicks the picture in the list.
      auto *list = dialog->findChild<QAbstractItemView *>(QStringLiteral("listView"));
      list->setCurrentIndex(model->index(file));
      auto *image = dialog->findChild<QLabel *>(QStringLiteral("previewImage"));
      auto *info = dialog->findChild<QLabel *>(QStringLiteral("previewInfo"));
      QVERIFY(image && info);
      // Waits, as the preview need not be there as soon as the selection changes.
      QTRY_VERIFY(!image->pixmap().isNull());
      previewShown = true;
      previewInfo = info->text();
      // Collected after the preview has appeared, so that the pane's own words are checked too.
      texts = ShownTexts(dialog);
      dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(file);
      // accept is protected in QFileDialog but public in QDialog. The call is virtual, so the file
      // dialog's own handling of the typed name still runs.
      static_cast<QDialog *>(dialog)->accept();
    });
    TDivision limits;
    Probe().V->OpenPicture(limits);
    // Without this a dialog that never came up would show only as puzzling empty values below.
    QVERIFY(answer.Fired());
    QCOMPARE(shownFilter, QStringLiteral("Minden képfájl (*.jpg;*.jpeg;*.bmp)"));
    // The order of the buttons depends on the platform's style, so it is evened out before
    // comparing.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"Megnyitás", "Mégse"})); // Qt's own texts, in Hungarian
    // And every other text of the dialog, from Qt's translation that the program carries.
    qDebug().noquote() << texts.join(QStringLiteral(" | "));
    QCOMPARE(EnglishWordsIn(texts), QStringList());
    QVERIFY(previewShown);
    QCOMPARE(previewInfo, QStringLiteral("640 × 480 képpont"));
    QCOMPARE(limits, (TDivision{12, 9}));
  }

  // The next file dialog of the run opens in the folder of the last picture chosen; nothing
  // of it is written anywhere (tst_nothingkept checks that side).
  void theNextDialogOpensWhereTheLastPictureWas() {
    // The first of two dialogs: it is moved to the test's folder and saves there, which makes that
    // folder the last one used.
    TModalAnswer save([&](QWidget *AModal) {
      auto *dialog = qobject_cast<QFileDialog *>(AModal);
      QVERIFY(dialog);
      dialog->setDirectory(FDir->path());
      dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("utolso"));
      static_cast<QDialog *>(dialog)->accept();
    });
    TImage image(FForm->Client());
    image.SetBitmap(PatternImage(64, 48));
    Probe().V->SaveCurrent(&image);
    QVERIFY(save.Fired());
    QString opensIn;
    TModalAnswer open([&](QWidget *AModal) {
      auto *dialog = qobject_cast<QFileDialog *>(AModal);
      QVERIFY(dialog);
      // Read before anything in this dialog is changed, so it is the folder the program chose
      // itself.
      opensIn = dialog->directory().absolutePath();
      static_cast<QDialog *>(dialog)->reject();
    });
    TDivision limits;
    Probe().V->OpenPicture(limits);
    QVERIFY(open.Fired());
    // Both sides go through QDir's absolutePath, so they are spelled the same way.
    QCOMPARE(opensIn, QDir(FDir->path()).absolutePath());
  }

  // These are positions in the dialog's type box and count from 0, unlike the entries of the
  // scripted answers, which count from 1.
  void theSaveDialogAddsTheEntrysExtension_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QByteArray>("magic");
    QTest::newRow("Bitkép") << 0 << "kep.bmp" << QByteArray("BM");
    QTest::newRow("JPEG") << 1 << "kep.jpg" << QByteArray("\xFF\xD8\xFF");
  }
  void theSaveDialogAddsTheEntrysExtension() {
    QFETCH(int, entry);
    QFETCH(QString, expected);
    QFETCH(QByteArray, magic);
    // The name typed below is the bare "kep"; entry 0 must make it "kep.bmp" and entry 1
    // "kep.jpg". The old file stands under the full name, so a question about replacing it would
    // come up here.
    const QString target = FDir->filePath(expected);
    {
      QFile old(target); // replaced without a question
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("old");
    }
    QStringList shownFilters;
    QStringList texts;
    TModalAnswer answer([&](QWidget *AModal) {
      auto *dialog = qobject_cast<QFileDialog *>(AModal);
      QVERIFY(dialog);
      texts = ShownTexts(dialog);
      auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
      for (int i = 0; i < types->count(); ++i)
        shownFilters << types->itemText(i);
      dialog->setDirectory(FDir->path());
      types->setCurrentIndex(entry);
      dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("kep"));
      static_cast<QDialog *>(dialog)->accept();
    });
    TImage image(FForm->Client());
    image.SetBitmap(PatternImage(64, 48));
    Probe().V->SaveCurrent(&image);
    QVERIFY(answer.Fired());
    QCOMPARE(shownFilters, (QStringList{"Bitkép (*.BMP)", "JPEG(*.JPG)"}));
    // On failure the message lists all the texts, which tells where the English word stands.
    QVERIFY2(EnglishWordsIn(texts).isEmpty(), qPrintable(texts.join(QStringLiteral(" | "))));
    // The old file began with "ol", so the signature also proves that its contents were replaced.
    QCOMPARE(Head(target, magic.size()), magic);
    // Hidden windows count here as well, so dialogs that are closed but never destroyed would push
    // the number up.
    QVERIFY(QApplication::topLevelWidgets().size() < 10);
    QCOMPARE(StrayWindows({FForm.get()}), QList<QWidget *>()); // no question came up, nothing left open
  }
};

ZORVANKA_TEST_MAIN(TestFiles)
#include "tst_files.moc"

// The program keeps nothing between runs: opening and saving through Qt's own file
// dialogs leaves no file behind in the user's folders or the temporary folder but the
// saved picture, and writes the dialogs' state nowhere, not even while it runs.
#include "forms/FrmFo.h"
#include "game/uVezerlo.h"
#include "tests/TestSupport.h"

#include <QDirIterator>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Types a name into the next file dialog and confirms it.
void AnswerWith(QObject *AOwner, const QString &AFileName) {
  auto *answer = new TModalAnswer([AFileName](QWidget *AModal) {
    auto *dialog = qobject_cast<QFileDialog *>(AModal);
    if (!dialog)
      return;
    dialog->setDirectory(QFileInfo(AFileName).path());
    dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(AFileName);
    static_cast<QDialog *>(dialog)->accept();
  });
  answer->setParent(AOwner);
}

QStringList FilesBelow(const QString &AFolder) {
  QStringList files;
  QDirIterator it(AFolder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext())
    files << QDir(AFolder).relativeFilePath(it.next());
  return files;
}
} // namespace

int main(int argc, char **argv) {
  // A home of its own, so that anything written to the user's folders shows.
  QTemporaryDir home;
  QTemporaryDir pictures;
  QTemporaryDir temporary;
  qputenv("TMPDIR", temporary.path().toUtf8());
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
  qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
  qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/.cache")).toUtf8());
  const QString picture = pictures.filePath(QStringLiteral("kep.bmp"));
  PatternImage(400, 300).save(picture, "BMP");
  const QString saved = home.filePath(QStringLiteral("mentett.bmp"));

  QString settingsFolder;
  {
    TApplication app(argc, argv);
    settingsFolder = QFileInfo(QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("QtProject"))
                                   .fileName())
                         .path();
    TFormFo form;
    form.show();
    QObject answers;
    TDivision limits;
    AnswerWith(&answers, picture);
    form.Vezerlo()->OpenPicture(limits);
    TImage image(form.Client());
    image.SetBitmap(PatternImage(40, 30));
    AnswerWith(&answers, saved);
    form.Vezerlo()->SaveCurrent(&image);
    if (limits.Columns != 8 || !QFileInfo::exists(saved)) {
      fprintf(stderr, "FAIL: the dialogs did not open %s and save %s\n", qPrintable(picture), qPrintable(saved));
      return 1;
    }
    // While the program still runs: the dialogs' state went nowhere.
    if (QFileInfo::exists(settingsFolder) || !FilesBelow(temporary.path()).isEmpty()) {
      fprintf(stderr, "FAIL: the file dialogs' state was written (%s)\n", qPrintable(settingsFolder));
      return 1;
    }
  }
  const QStringList left = FilesBelow(home.path());
  if (left != QStringList{QStringLiteral("mentett.bmp")}) {
    fprintf(stderr, "FAIL: files left in the user's folders: %s\n", qPrintable(left.join(QStringLiteral(", "))));
    return 1;
  }
  if (!FilesBelow(temporary.path()).isEmpty()) {
    fprintf(stderr, "FAIL: files left in the temporary folder: %s\n",
            qPrintable(FilesBelow(temporary.path()).join(QStringLiteral(", "))));
    return 1;
  }
  printf("PASS: only the saved picture was left behind\n");
  return 0;
}

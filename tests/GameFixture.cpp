// The fixture most tests share.
#include "tests/GameFixture.h"

#include "tests/TestSupport.h"

QString TGameFixture::Bmp(const QString &AName, int AWidth, int AHeight) {
  const QString path = FDir->filePath(AName);
  // A file already there is returned as it is, so a repeated name ignores a different width or
  // height.
  if (!QFileInfo::exists(path))
    PatternImage(AWidth, AHeight).save(path, "BMP");
  return path;
}

void TGameFixture::init() {
  FDir = std::make_unique<QTemporaryDir>();
  FForm = std::make_unique<TFormFo>();
  FForm->show();
  QVERIFY(QTest::qWaitForWindowActive(FForm.get()));
  Screen::SetCursor(crDefault);
}

void TGameFixture::cleanup() {
  // The form goes first, while the folder its pictures may come from still exists.
  FForm.reset();
  FDir.reset();
  Screen::SetCursor(crDefault);
}

TFileDialogScript::TFileDialogScript(QList<TAnswer> AAnswers) : FAnswers(std::move(AAnswers)) {
  // The hook captures this object's address, so the destructor has to clear it.
  TPictureDialog::SetExecuteHook([this](TPictureDialog &ADialog) {
    Seen << TSeen{ADialog.Kind(), ADialog.Filter, ADialog.DefaultExt, ADialog.FileName, ADialog.FilterIndex,
                  Screen::Cursor()};
    // Once the answers run out, a default one with an empty name cancels the dialog.
    const TAnswer answer = FAnswers.isEmpty() ? TAnswer{} : FAnswers.takeFirst();
    if (answer.FileName.isEmpty())
      return false;
    ADialog.FileName = answer.FileName;
    ADialog.FilterIndex = answer.FilterIndex;
    return true;
  });
}

TFileDialogScript::~TFileDialogScript() { TPictureDialog::SetExecuteHook(nullptr); }

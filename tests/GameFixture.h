// The fixture most tests share: a main window with its game controller, shown and active,
// a temporary folder, and a scripted answer to the program's file dialogs.
#pragma once

#include "tests/Probe.h"

#include <QObject>
#include <QTemporaryDir>
#include <memory>

class TGameFixture : public QObject {
  Q_OBJECT
protected:
  std::unique_ptr<TFormFo> FForm;
  std::unique_ptr<QTemporaryDir> FDir;
  TVezerloProbe Probe() { return TVezerloProbe(FForm->Vezerlo()); }
  // A BMP picture with distinct pixels in the temporary folder (made once per name).
  QString Bmp(const QString &AName, int AWidth, int AHeight);

protected slots:
  void init();
  void cleanup();
};

// Answers the program's file dialogs in turn, without a window: each answer names a file
// and an entry, or cancels (an empty name). Records what each dialog was given.
class TFileDialogScript {
public:
  struct TAnswer {
    QString FileName;
    int FilterIndex = 1;
  };
  struct TSeen {
    TPictureDialog::TKind Kind;
    QString Filter, DefaultExt, FileName;
    int FilterIndex;
    TCursor Cursor;
  };
  explicit TFileDialogScript(QList<TAnswer> AAnswers);
  ~TFileDialogScript();
  QList<TSeen> Seen;

private:
  QList<TAnswer> FAnswers;
};

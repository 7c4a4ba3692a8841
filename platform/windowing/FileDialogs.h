// File dialogs for pictures: where the player's files are at hand, Qt's own file dialog with a
// preview pane beside it (FileDialogsPlain.cpp); in the browser, the browser's own file picker
// for opening and a name-and-type dialog for saving (FileDialogsWeb.cpp). The build picks one.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QMimeData;
class QWidget;

// One entry of a filter written as "description|pattern;pattern|description|pattern".
struct TFilterEntry {
  QString Description;
  QStringList Patterns; // "*.jpg", "*.jpeg"
};
QList<TFilterEntry> ParseFilter(const QString &AFilter);

// A picture file dialog. Filter, DefaultExt and FileName are set before Execute; after a
// confirmed Execute, FileName is the chosen file and FilterIndex the chosen entry,
// counted from 1.
class TPictureDialog {
public:
  enum TKind { dkOpen, dkSave };
  TPictureDialog(QWidget *AParent, TKind AKind) : FParent(AParent), FKind(AKind) {}
  virtual ~TPictureDialog() = default;

  QString Filter;
  QString DefaultExt;
  QString FileName;
  int FilterIndex = 1;

  TKind Kind() const { return FKind; }
  // Shows the dialog modally; true when the player confirmed a file name.
  bool Execute();

  // The extension a typed name without one gets with filter entry AIndex: the entry's
  // single extension (lower case) when it names exactly one, else DefaultExt.
  QString DefaultExtFor(int AIndex) const;

  // Tests answer file dialogs through this instead of a window: the hook sets FileName
  // and FilterIndex and returns whether the player confirmed. Null restores the window.
  using TExecuteHook = std::function<bool(TPictureDialog &)>;
  static void SetExecuteHook(TExecuteHook AHook);

private:
  // The system's own dialog, shown modally (the back-end file of the build's system).
  bool ExecuteWindow();

  QWidget *FParent;
  TKind FKind;
};

// What a drag carries, read as a file to open: the name of the one local file it holds, if
// that is a file (not a folder) whose name matches the patterns of the filter's first
// entry in any letter case; empty for anything else (several files, a folder, another
// kind of file, no file at all).
QString DroppedFile(const QMimeData *AData, const QString &AFilter);

// The open-picture dialog: no demand that the named file exists.
class TOpenPictureDialog : public TPictureDialog {
public:
  explicit TOpenPictureDialog(QWidget *AParent) : TPictureDialog(AParent, dkOpen) {}
};

// The save-picture dialog: replaces an existing file without a question.
class TSavePictureDialog : public TPictureDialog {
public:
  explicit TSavePictureDialog(QWidget *AParent) : TPictureDialog(AParent, dkSave) {}
};

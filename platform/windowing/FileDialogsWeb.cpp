// The picture file dialogs in the browser, where the player's files are not at hand as
// folders. Opening: the browser's own file picker (on a phone, the photo library and the
// camera), the chosen file put into the page's memory under its own name, which the game then
// reads as a file of that name, as on the desktop. Saving: a dialog for the name and the type,
// as the desktop's save dialog asks them; the file is written into the page's memory, from
// where it goes to the player as a download (PlayersFilesWeb.cpp).
#include "platform/windowing/FileDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <emscripten.h>

namespace {
// The folders of the page's memory: the picture opened last, the picture being saved.
const QString OpenedFolder = QStringLiteral("/megnyitott");
const QString SavedFolder = QStringLiteral("/mentett");

// The picker's answer, while one is open: the file's name in the page's memory, or empty
// when the player chose none.
struct TPick {
  QEventLoop Loop;
  QString Path;
};
TPick *GPick = nullptr;

// clang-format off
EM_JS(void, zorvanka_pick_file, (const char *AAccept, const char *AFolder), {
  Module.zorvankaPickFile(UTF8ToString(AAccept), UTF8ToString(AFolder)).then(function(path) {
    Module.zorvankaCall('zorvanka_picked', path);
  });
});
// clang-format on

// What the picker offers: the patterns of the filter's first entry ("*.jpg" as ".jpg"), and
// the kinds of picture they name, so that a phone offers its photos and its camera.
QString AcceptOf(const QList<TFilterEntry> &AEntries) {
  QStringList accept;
  if (!AEntries.isEmpty())
    for (const QString &pattern : AEntries.first().Patterns) {
      const QString extension = pattern.mid(pattern.lastIndexOf(QLatin1Char('.')));
      accept << extension.toLower();
      const QString kind = extension.compare(QLatin1String(".bmp"), Qt::CaseInsensitive) == 0
                               ? QStringLiteral("image/bmp")
                               : QStringLiteral("image/jpeg");
      if (!accept.contains(kind))
        accept << kind;
    }
  return accept.join(QLatin1Char(','));
}

// The name typed for a file to save: its last part only (the page has no folders of the
// player's), without the blanks around it.
QString PlainName(const QString &AText) {
  QString name = AText.trimmed();
  const int slash = qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
  name = name.mid(slash + 1).trimmed();
  return name == QLatin1String(".") || name == QLatin1String("..") ? QString() : name;
}

// An empty folder of the page's memory for the next file.
QString FreshFolder(const QString &AFolder) {
  QDir(AFolder).removeRecursively();
  QDir().mkpath(AFolder);
  return AFolder;
}
} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void zorvanka_picked(const char *APath) {
  if (!GPick)
    return;
  GPick->Path = QString::fromUtf8(APath);
  GPick->Loop.quit();
}

bool TPictureDialog::ExecuteWindow() {
  const QList<TFilterEntry> entries = ParseFilter(Filter);
  if (Kind() == dkOpen) {
    if (GPick) // the picker is open already
      return false;
    TPick pick;
    GPick = &pick;
    zorvanka_pick_file(AcceptOf(entries).toUtf8().constData(), FreshFolder(OpenedFolder).toUtf8().constData());
    // The player's input keeps coming, so that nothing stays blocked should the browser
    // never say that the picker closed.
    pick.Loop.exec();
    GPick = nullptr;
    if (pick.Path.isEmpty())
      return false;
    FileName = pick.Path;
    FilterIndex = 1;
    return true;
  }

  // Saving: the name and the type, as the desktop's dialog asks them.
  QDialog dialog(FParent);
  dialog.setWindowTitle(QStringLiteral("Mentés másként"));
  auto *layout = new QFormLayout(&dialog);
  auto *name = new QLineEdit(QFileInfo(FileName).fileName(), &dialog);
  name->setObjectName(QStringLiteral("fileNameEdit"));
  auto *types = new QComboBox(&dialog);
  types->setObjectName(QStringLiteral("fileTypeCombo"));
  for (const TFilterEntry &entry : entries)
    types->addItem(entry.Description);
  types->setCurrentIndex(qBound(1, FilterIndex, qMax(1, int(entries.size()))) - 1);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, &dialog);
  layout->addRow(QStringLiteral("Fájlnév:"), name);
  layout->addRow(QStringLiteral("Fájltípus:"), types);
  layout->addRow(buttons);
  QPushButton *save = buttons->button(QDialogButtonBox::Save);
  const auto enableSave = [&] { save->setEnabled(!PlainName(name->text()).isEmpty()); };
  enableSave();
  QObject::connect(name, &QLineEdit::textChanged, &dialog, enableSave);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  dialog.setMinimumWidth(qMin(360, dialog.screen()->availableGeometry().width() - 20));
  name->setFocus();
  if (dialog.exec() != QDialog::Accepted)
    return false;
  FilterIndex = types->currentIndex() + 1;
  QString file = PlainName(name->text());
  // A name without an extension gets the chosen type's, as the desktop's dialog gives it.
  if (QFileInfo(file).suffix().isEmpty())
    file += QLatin1Char('.') + DefaultExtFor(FilterIndex);
  FileName = FreshFolder(SavedFolder) + QLatin1Char('/') + file;
  return true;
}

// File dialogs for pictures: what every system's dialog shares (the filter, the extension a
// typed name gets, the tests' hook) and what a dropped file is.
#include "platform/windowing/FileDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace {
// A function-local static is built on first use, so the hook can be set even while other statics
// are still being initialised.
TPictureDialog::TExecuteHook &ExecuteHook() {
  static TPictureDialog::TExecuteHook hook;
  return hook;
}
} // namespace

QList<TFilterEntry> ParseFilter(const QString &AFilter) {
  QList<TFilterEntry> entries;
  const QStringList parts = AFilter.split(QLatin1Char('|'));
  // Caption and patterns come in pairs: "A|*.x;*.y|B" gives one entry, A with two patterns,
  // because the unpaired B is dropped.
  for (int i = 0; i + 1 < parts.size(); i += 2)
    entries.append({parts[i], parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)});
  return entries;
}

// AIndex counts from 1. An entry with the single pattern "*.BMP" gives "bmp"; one with
// "*.jpg;*.jpeg", a wildcard extension or an index out of range falls back to DefaultExt.
QString TPictureDialog::DefaultExtFor(int AIndex) const {
  const QList<TFilterEntry> entries = ParseFilter(Filter);
  if (AIndex >= 1 && AIndex <= entries.size()) {
    const QStringList &patterns = entries[AIndex - 1].Patterns;
    if (patterns.size() == 1 && patterns[0].startsWith(QLatin1String("*."))) {
      const QString extension = patterns[0].mid(2);
      if (!extension.isEmpty() && !extension.contains(QLatin1Char('*')) && !extension.contains(QLatin1Char('?')))
        return extension.toLower();
    }
  }
  return DefaultExt;
}

void TPictureDialog::SetExecuteHook(TExecuteHook AHook) { ExecuteHook() = std::move(AHook); }

bool TPictureDialog::Execute() {
  if (ExecuteHook())
    return ExecuteHook()(*this);
  return ExecuteWindow();
}

QString DroppedFile(const QMimeData *AData, const QString &AFilter) {
  if (!AData || !AData->hasUrls())
    return QString();
  const QList<QUrl> urls = AData->urls();
  const QList<TFilterEntry> entries = ParseFilter(AFilter);
  if (urls.size() != 1 || !urls.first().isLocalFile() || entries.isEmpty())
    return QString();
  const QString fileName = urls.first().toLocalFile();
  const QFileInfo info(fileName);
  // A folder can be named like a picture, so it is refused before the patterns are tried.
  if (info.isDir())
    return QString();
  // Only the filter's first entry decides what may be dropped; later entries are ignored.
  for (const QString &pattern : entries.first().Patterns)
    if (QDir::match(pattern, info.fileName())) // any letter case
      return fileName;
  return QString();
}

// The player's files in the browser: named by their own names; a written file goes to the
// player as a download under its name, and leaves the page's memory.
#include "platform/pictures/PlayersFiles.h"

#include "platform/Errors.h"

#include <QFileInfo>
#include <emscripten.h>

namespace {
// clang-format off
EM_JS(int, zorvanka_download, (const char *APath, const char *AName), {
  return Module.zorvankaDownload(UTF8ToString(APath), UTF8ToString(AName)) ? 1 : 0;
});
// clang-format on
} // namespace

QString PlayersName(const QString &AFileName) { return QFileInfo(AFileName).fileName(); }

void DeliverWrittenFile(const QString &AFileName) {
  const QString name = QFileInfo(AFileName).fileName();
  if (!zorvanka_download(AFileName.toUtf8().constData(), name.toUtf8().constData()))
    throw EPlatformError(QStringLiteral("A(z) „%1” fájl nem menthető: a böngésző nem fogadta a letöltést.").arg(name));
}

// Files that fail in the browser: none can be made to. The program's files there live in the
// page's memory, which keeps no one out and has no limit on a file's size but the memory's.
#include "tests/TestSupport.h"

bool SystemKeepsFilesOut() { return false; }

std::unique_ptr<TFileSetup> MakeUnreadable(const QString &) { return nullptr; }

QString UnreadableReason() { return QString(); }

std::unique_ptr<TFileSetup> MakeIrreplaceable(const QString &) { return nullptr; }

std::unique_ptr<TFileSetup> LimitFileSize(qint64) { return nullptr; }

// The page runs as nobody in particular: there are no powers to give up.
bool WithoutRootPowers(const std::function<void()> &AAction) {
  AAction();
  return true;
}

// A page runs no other programs.
std::optional<int> RunTool(const QString &, const QStringList &) { return std::nullopt; }

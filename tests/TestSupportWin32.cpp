// Files that fail on Windows: another program holding a file open and sharing it with nobody
// keeps it from being read or replaced. Windows has no limit on a process's file size, a
// folder's read-only flag keeps nothing out, and a small disk of its own is not at hand.
#include "tests/TestSupport.h"

#include <QDir>

#include <windows.h>

namespace {

// As long as this lives.
class TLockedFile : public TFileSetup {
public:
  explicit TLockedFile(const QString &AName)
      : FHandle(CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(AName).utf16()),
                            GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr)) {}
  ~TLockedFile() override {
    if (Locked())
      CloseHandle(FHandle);
  }
  bool Locked() const { return FHandle != INVALID_HANDLE_VALUE; }
  bool KeepsOut() const override { return Locked(); }

private:
  HANDLE FHandle;
};

std::unique_ptr<TFileSetup> Locked(const QString &AFile) {
  auto lock = std::make_unique<TLockedFile>(AFile);
  if (!lock->Locked())
    return nullptr;
  return lock;
}

} // namespace

bool SystemKeepsFilesOut() { return true; }

std::unique_ptr<TFileSetup> MakeUnreadable(const QString &AFile) { return Locked(AFile); }

QString UnreadableReason() { return QStringLiteral("nem olvasható"); }

std::unique_ptr<TFileSetup> MakeIrreplaceable(const QString &AFile) { return Locked(AFile); }

std::unique_ptr<TFileSetup> LimitFileSize(qint64) { return nullptr; }

std::unique_ptr<TFileSetup> MountSmallDisk(const QString &, qint64, QString *AWhyNot) {
  *AWhyNot = QStringLiteral("a small file system of its own cannot be made for a test here");
  return nullptr;
}

// A locked file keeps out every program, the administrator's too.
bool WithoutRootPowers(const std::function<void()> &AAction) {
  AAction();
  return true;
}

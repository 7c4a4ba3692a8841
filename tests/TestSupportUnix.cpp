// Files that fail on Unix: permissions, a limit on the size of a file, and (Linux) a small
// file system of its own that fills up.
#include "tests/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#ifdef __linux__
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#endif

namespace {

// Whether this thread can read the file or make a file in the folder, found by trying.
bool CanRead(const QString &AFile) {
  QFile file(AFile);
  return file.open(QIODevice::ReadOnly);
}
bool CanWriteIn(const QString &AFolder) {
  QFile probe(AFolder + QStringLiteral("/.probe"));
  if (!probe.open(QIODevice::WriteOnly))
    return false;
  probe.close();
  probe.remove();
  return true;
}

class TNoPermission : public TFileSetup {
public:
  TNoPermission(const QString &APath, QFileDevice::Permissions AKept, bool AFolder)
      : FPath(APath), FOld(QFile::permissions(APath)), FFolder(AFolder) {
    FDone = QFile::setPermissions(APath, AKept);
  }
  ~TNoPermission() override { QFile::setPermissions(FPath, FOld); }
  bool Done() const { return FDone; }
  bool KeepsOut() const override { return FFolder ? !CanWriteIn(FPath) : !CanRead(FPath); }

private:
  QString FPath;
  QFileDevice::Permissions FOld;
  bool FFolder;
  bool FDone = false;
};

std::unique_ptr<TFileSetup> Made(std::unique_ptr<TNoPermission> ASetup) {
  if (!ASetup->Done())
    return nullptr;
  return ASetup;
}

// Restores the limit and SIGXFSZ's action when it goes.
class TFileSizeLimit : public TFileSetup {
public:
  explicit TFileSizeLimit(rlim_t ABytes) {
    getrlimit(RLIMIT_FSIZE, &FOld);
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN); // writes then fail with EFBIG instead
    rlimit limit = FOld;
    limit.rlim_cur = ABytes;
    FDone = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~TFileSizeLimit() override {
    setrlimit(RLIMIT_FSIZE, &FOld);
    std::signal(SIGXFSZ, FOldHandler);
  }
  bool Done() const { return FDone; }
  bool KeepsOut() const override { return FDone; }

private:
  rlimit FOld{};
  void (*FOldHandler)(int) = SIG_DFL;
  bool FDone = false;
};

#ifdef __linux__
// Unmounted when it goes, even while a file on it is still open.
class TSmallDisk : public TFileSetup {
public:
  explicit TSmallDisk(const QByteArray &AFolder) : FFolder(AFolder) {}
  ~TSmallDisk() override { umount2(FFolder.constData(), MNT_DETACH); }
  bool KeepsOut() const override { return true; } // once full, root is kept out too

private:
  QByteArray FFolder;
};
#endif

} // namespace

bool SystemKeepsFilesOut() { return true; }

std::unique_ptr<TFileSetup> MakeUnreadable(const QString &AFile) {
  return Made(std::make_unique<TNoPermission>(AFile, QFileDevice::Permissions(), false));
}

QString UnreadableReason() { return QStringLiteral("jogosultság"); }

std::unique_ptr<TFileSetup> MakeIrreplaceable(const QString &AFile) {
  // The file itself stays writable: only a save that writes over it in place gets through.
  return Made(std::make_unique<TNoPermission>(QFileInfo(AFile).absolutePath(),
                                              QFileDevice::ReadOwner | QFileDevice::ExeOwner, true));
}

std::unique_ptr<TFileSetup> LimitFileSize(qint64 ABytes) {
  auto limit = std::make_unique<TFileSizeLimit>(rlim_t(ABytes));
  if (!limit->Done())
    return nullptr;
  return limit;
}

std::unique_ptr<TFileSetup> MountSmallDisk(const QString &AFolder, qint64 ABytes, QString *AWhyNot) {
#ifdef __linux__
  if (::geteuid() != 0) {
    *AWhyNot = QStringLiteral("a small file system is made by mounting a tmpfs, which needs root");
    return nullptr;
  }
  const QByteArray folder = QFile::encodeName(AFolder);
  const QByteArray options = "size=" + QByteArray::number(ABytes);
  if (mount("tmpfs", folder.constData(), "tmpfs", 0, options.constData()) != 0) {
    *AWhyNot = QStringLiteral("cannot mount a tmpfs here: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    return nullptr;
  }
  return std::make_unique<TSmallDisk>(folder);
#else
  (void)AFolder;
  (void)ABytes;
  *AWhyNot = QStringLiteral("no way known here to mount a small file system for a test");
  return nullptr;
#endif
}

bool WithoutRootPowers(const std::function<void()> &AAction) {
  bool ready = true;
  std::thread worker([&] {
    if (::geteuid() == 0) {
#ifdef __linux__
      __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
      __user_cap_data_struct caps[2]{};
      ready = syscall(SYS_capget, &header, caps) == 0;
      for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
        caps[capability / 32].effective &= ~(1u << (capability % 32));
        caps[capability / 32].permitted &= ~(1u << (capability % 32));
      }
      ready = ready && syscall(SYS_capset, &header, caps) == 0;
#else
      ready = false; // no way known here to give up root's powers for one thread
#endif
    }
    if (ready)
      AAction();
  });
  worker.join();
  return ready;
}

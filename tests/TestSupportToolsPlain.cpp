// Tools of the build machine's, run as Qt runs programs where a system has them.
#include "tests/TestSupport.h"

#include <QProcess>
#include <QStandardPaths>

std::optional<int> RunTool(const QString &AName, const QStringList &AArguments) {
  const QString tool = QStandardPaths::findExecutable(AName);
  if (tool.isEmpty())
    return std::nullopt;
  QProcess process;
  process.start(tool, AArguments);
  if (!process.waitForFinished(120000))
    return std::nullopt;
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The player's files on a desktop: named by their whole path, and left where they were written.
#include "platform/pictures/PlayersFiles.h"

#include <QDir>

QString PlayersName(const QString &AFileName) { return QDir::toNativeSeparators(AFileName); }

void DeliverWrittenFile(const QString &) {}

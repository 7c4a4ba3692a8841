// The player's files as the player knows them: how a file is named in a message, and where a
// file the program has written goes then. Where the player's folders are at hand, a file is
// named by its whole path, written the system's way, and a written file stays where the
// player put it (PlayersFilesPlain.cpp); in the browser, which keeps the game's files in the
// page's memory, a file is named by its own name, as the player picked it or will find it
// among the downloads, and a written file goes to the player as a download under that name
// and leaves the page's memory (PlayersFilesWeb.cpp). The build picks one.
#pragma once

#include <QString>

// The file's name for a message to the player.
QString PlayersName(const QString &AFileName);

// Called once the whole file is written under AFileName. Raises EPlatformError with a
// Hungarian message where the file cannot be handed over.
void DeliverWrittenFile(const QString &AFileName);

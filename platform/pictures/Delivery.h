// Where a file the program has written goes then. Where the player's folders are at hand it
// stays where the player put it (DeliveryPlain.cpp); in the browser, which keeps the game's
// files in the page's memory, it goes to the player as a download under its name and leaves
// the page's memory (DeliveryWeb.cpp). The build picks one.
#pragma once

#include <QString>

// Called once the whole file is written under AFileName. Raises EPlatformError with a
// Hungarian message where the file cannot be handed over.
void DeliverWrittenFile(const QString &AFileName);

// A written file stays where the player put it.
#include "platform/pictures/Delivery.h"

void DeliverWrittenFile(const QString &) {}

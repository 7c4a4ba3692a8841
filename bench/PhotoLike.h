// A photo-like test picture that both benchmarks measure with.
#pragma once

#include <QImage>

// Smooth gradients, a fine texture, hard-edged discs and a little noise: compresses about
// as a photograph does.
QImage PhotoLikePicture(int AWidth, int AHeight);

// Where a bitmap's memory comes from: the one thing about bitmaps that differs between
// systems. Each system's answer is a file of its own (BitmapMemoryLinux.cpp, and
// BitmapMemoryPlain.cpp everywhere else and in the sanitizer build); the build picks one.
#pragma once

#include <QImage>

// A new bitmap of the program's pixel format (QImage::Format_RGB32), uninitialised; a null
// image when the memory cannot be had. The caller has checked the size against the cap.
QImage BitmapMemory(int AWidth, int AHeight);

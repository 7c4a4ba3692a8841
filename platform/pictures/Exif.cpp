// Orientation of photos: the EXIF orientation tag, read through libexif.
#include "platform/pictures/Exif.h"

#include <cstring>

#include <libexif/exif-data.h>

int ExifOrientation(const unsigned char *AData, size_t ASize) noexcept {
  // libexif wants the "Exif\0\0" header first; an APP1 marker of another kind (XMP,
  // say) is none of its business.
  static const unsigned char header[6] = {'E', 'x', 'i', 'f', 0, 0};
  if (!AData || ASize <= sizeof header || std::memcmp(AData, header, sizeof header) != 0)
    return 1;
  if (ASize > 0xFFFF) // one marker's data at most
    return 1;
  ExifData *data = exif_data_new();
  if (!data)
    return 1;
  // Read the block as it is: no repairs, no added entries.
  exif_data_unset_option(data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  exif_data_load_data(data, AData, static_cast<unsigned int>(ASize));
  int orientation = 1;
  // The tag belongs to the first IFD, the picture's own.
  if (ExifEntry *entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION)) {
    if (entry->format == EXIF_FORMAT_SHORT && entry->components >= 1 && entry->data && entry->size >= 2) {
      const int value = exif_get_short(entry->data, exif_data_get_byte_order(data));
      if (value >= 1 && value <= 8)
        orientation = value;
    }
  }
  exif_data_unref(data);
  return orientation;
}

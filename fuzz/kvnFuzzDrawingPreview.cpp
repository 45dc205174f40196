// The preview image of a drawing file, read without opening the drawing.
#include "kvnFuzzBodies.h"

#include "OdDbDrawingPreview.h"

#include <QBuffer>

// Runs the preview reader over the input in memory and checks both outcomes.
int kvnFuzzDrawingPreview(const uint8_t* data, size_t size)
{
  QBuffer buffer;
  buffer.setData(reinterpret_cast<const char*>(data), int(size));
  buffer.open(QIODevice::ReadOnly);
  QByteArray preview;
  const bool read = odDbReadDrawingPreview(buffer, preview);
  // Equality fails too: 500 input bytes may yield at most 499 preview bytes, since the file has to
  // hold more than its preview.
  if (read && (preview.isEmpty() || preview.size() > kOdDbMaxPreviewBytes || preview.size() >= int(size)))
    kvnFuzzFail("a preview larger than its file or the cap was answered");
  if (!read && !preview.isEmpty())
    kvnFuzzFail("a refused preview left bytes behind");
  return 0;
}

// The material gallery's outside input: a file read as "galleryInfo.json"
// as the category model reads it (parsed, written and parsed again to the
// same elements) and a drag payload of materials.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnGalleryCategories.h"

#include <QFileInfo>

namespace
{
// Feeds arbitrary bytes to the gallery's JSON parser and to its drag payload reader, and reports a
// broken rule through kvnFuzzFail. The JSON entry parses, writes and parses again, then hands both
// results to sameElements, which wants the same order as well as the same eight fields. The
// payload entry makes its check on the raw bytes instead.
bool sameElements(const std::vector<kvnGalleryInfo::Element>& a, const std::vector<kvnGalleryInfo::Element>& b)
{
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].path != b[i].path || a[i].displayName != b[i].displayName || a[i].description != b[i].description ||
        a[i].image != b[i].image || a[i].canRename != b[i].canRename || a[i].canRemove != b[i].canRemove ||
        a[i].canAddRemoveSubCategories != b[i].canAddRemoveSubCategories ||
        a[i].canAddRemoveMaterials != b[i].canAddRemoveMaterials)
      return false;
  return true;
}
} // namespace

int kvnFuzzGalleryInfo(const uint8_t* data, size_t size)
{
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  const QString root = QStringLiteral("/library/Materials");
  std::vector<kvnGalleryInfo::Element> elements;
  const bool valid = kvnGalleryInfo::parse(bytes, root, elements);
  if (!valid && !elements.empty())
    kvnFuzzFail("a file that is not JSON gave records");
  for (const kvnGalleryInfo::Element& element : elements)
    if (element.path.isEmpty() || !QFileInfo(element.path).isAbsolute())
      kvnFuzzFail("a record without an absolute path");
  std::vector<kvnGalleryInfo::Element> again;
  // This runs after a refused parse too: the list is then empty, and an empty list must still be
  // written as a file that parses.
  if (!kvnGalleryInfo::parse(kvnGalleryInfo::write(elements), root, again) || !sameElements(elements, again))
    kvnFuzzFail("the written gallery file reads back differently");
  return 0;
}

int kvnFuzzGalleryPayload(const uint8_t* data, size_t size)
{
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  const QStringList strings = kvnGalleryInfo::readPayload(bytes);
  // A prefix test, not equality, because bytes may follow the last string that was read.
  if (!bytes.startsWith(kvnGalleryInfo::writePayload(strings)))
    kvnFuzzFail("the payload's strings are not the front of the payload");
  return 0;
}

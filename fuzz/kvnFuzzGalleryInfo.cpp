// The material gallery's outside input: a file read as "galleryInfo.json"
// (parsed, written and parsed again to the same elements; then read by the
// category model, which keeps its folders) and a drag payload of materials.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnGalleryCategories.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

#include <memory>

namespace
{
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
  kvnFuzzPlatform();
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  const QString root = kvnFuzzPath(QStringLiteral("gallery/Materials"));
  std::vector<kvnGalleryInfo::Element> elements;
  const bool valid = kvnGalleryInfo::parse(bytes, root, elements);
  if (!valid && !elements.empty())
    kvnFuzzFail("a file that is not JSON gave records");
  for (const kvnGalleryInfo::Element& element : elements)
    if (element.path.isEmpty() || !QFileInfo(element.path).isAbsolute())
      kvnFuzzFail("a record without an absolute path");
  std::vector<kvnGalleryInfo::Element> again;
  if (!kvnGalleryInfo::parse(kvnGalleryInfo::write(elements), root, again) || !sameElements(elements, again))
    kvnFuzzFail("the written gallery file reads back differently");

  // The model reads the file where the gallery keeps it and touches no folder.
  static std::unique_ptr<Tavisto::MaterialCategoriesModel> model;
  if (!model)
  {
    QDir().mkpath(root);
    model = std::make_unique<Tavisto::MaterialCategoriesModel>(root, nullptr);
  }
  kvnFuzzWrite(QStringLiteral("gallery/Materials/galleryInfo.json"), bytes);
  model->updateGalleryInfo();
  if (valid && model->categoryRecords().size() > elements.size())
    kvnFuzzFail("more records than elements");
  if (!QFileInfo(root + QStringLiteral("/Layers")).isDir() || !QFileInfo(root + QStringLiteral("/Project")).isDir())
    kvnFuzzFail("a category folder went");
  return 0;
}

int kvnFuzzGalleryPayload(const uint8_t* data, size_t size)
{
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  const QStringList strings = kvnGalleryInfo::readPayload(bytes);
  if (!bytes.startsWith(kvnGalleryInfo::writePayload(strings)))
    kvnFuzzFail("the payload's strings are not the front of the payload");
  return 0;
}

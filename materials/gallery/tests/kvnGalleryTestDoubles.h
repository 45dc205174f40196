/*
 * Lets a test decide when a preview request ends and how. A request is stored together with its
 * callback and stays open until answer() is called with its index, which can write a blue picture
 * and then calls back. Answered requests stay in the list, so indexes remain steady and a request
 * can be answered twice, until the test clears it. Materials are made and looked up in the real
 * dictionary of the database, while conversions and exports are only noted.
 */
#ifndef KVN_GALLERY_TEST_DOUBLES_H
#define KVN_GALLERY_TEST_DOUBLES_H

// Doubles the gallery tests register: a material service that records the
// previews asked of it, and a physics renderer that is present (and active
// when asked) with a pick notifier and a default-thumbnail switch.
#include "IkvnPhysicsMaterialsModule.h"
#include "kvnFakePhysicsRender.h"
#include "kvnOdAdvancedMaterialWrapper.h"

#include "OdDbDictionary.h"
#include "OdDbMaterial.h"

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QStringList>

#include <vector>

class kvnRecordingMaterials : public QObject, public IkvnPhysicsMaterialsModule
{
  Q_OBJECT
  Q_INTERFACES(IkvnPhysicsMaterialsModule)

public:
  struct Preview
  {
    QString file, name, geometry, output;
    ThumbnailReadyCallback callback = nullptr;
  };
  QString contents;
  // The dock's selection as the module gives it.
  const Tavisto::GalleryMaterialItem* selected = nullptr;
  const Tavisto::GalleryMaterialItem* getGallerySelectedMaterial() override { return selected; }
  // In the order asked. Nothing here removes an entry, so a test clears the list before the
  // fixture would answer the same requests again.
  std::vector<Preview> previews;
  QStringList conversions;
  QStringList exports;
  QImage sphere;

  QString libraryContentsPath() const override { return contents; }
  void generateMaterialPreview(void*, int, int, const char* materialFile, const char* name, int,
                               const char* geometry, double, int, float, const char* output,
                               void* callback) override
  {
    // The texts are copied, so they can be read long after the call. The callback comes as a plain
    // pointer and is turned back into its function type.
    previews.push_back({QString::fromUtf8(materialFile), QString::fromUtf8(name), QString::fromUtf8(geometry),
                        QString::fromUtf8(output), reinterpret_cast<ThumbnailReadyCallback>(callback)});
  }
  // Answers the oldest preview as the server would, after writing its picture.
  void answer(size_t index, bool writePicture)
  {
    // A copy and not a reference: the callback may lead to a new request, and the growing list
    // would then move its entries.
    const Preview preview = previews.at(index);
    if (writePicture)
    {
      QImage picture(16, 16, QImage::Format_RGB32);
      picture.fill(Qt::blue);
      picture.save(preview.output);
    }
    // Kept in a variable because the callback gets a pointer into it, which is good only for the
    // duration of the call.
    const std::wstring output = preview.output.toStdWString();
    preview.callback(preview.name.toUtf8().constData(), writePicture, output.c_str());
  }
  // The picture stays a member here; the caller gets its address and no copy.
  QImage* getMaterialsPreviewDefaultThumbnail(const char*) override { return &sphere; }
  // A drawing material of the name, made and looked up by its dictionary key.
  QStringList created;
  OdSharedPtr<IkvnAdvancedMaterialWrapper> createExtendedMaterial(OdSmartPtr<OdDbDatabase> pDb,
                                                                  const QString& name) override
  {
    created << name;
    OdDbDictionaryPtr dictionary = pDb->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
    OdDbMaterialPtr material = OdDbMaterial::createObject();
    material->setName(OdString::fromQString(name));
    dictionary->setAt(OdString::fromQString(name), material);
    return OdSharedPtr<IkvnAdvancedMaterialWrapper>(new kvnOdAdvancedMaterialWrapper(material));
  }
  OdDbObjectIdArray findSessionMaterialsByName(OdDbDatabase* pDb, const QString& name, bool) const override
  {
    OdDbObjectIdArray found;
    // With false the dictionary is not asked to be made, so it can be null, and the result is then
    // an empty array.
    OdDbDictionaryPtr dictionary = OdDbDictionary::cast(pDb->getMaterialDictionaryId(false).openObject().get());
    if (!dictionary.isNull() && !dictionary->getAt(OdString::fromQString(name)).isNull())
      found.append(dictionary->getAt(OdString::fromQString(name)));
    return found;
  }
  bool convertXMLMaterial2Json(QString& path, OdSmartPtr<OdDbDatabase>, OdDbObjectId*) override
  {
    // Noted and reported as not done; no file is written.
    conversions << path;
    return false;
  }
  using IkvnPhysicsMaterialsModule::convertXMLMaterial2Json;
  bool exportSessionMaterial(OdDbObjectId id, const QString& folder, const QString&) const override
  {
    // The interface declares the method const, hence the cast. An entry is the handle as a decimal
    // number, a bar and the folder.
    const_cast<kvnRecordingMaterials*>(this)->exports << QString::number(quint64(id.getHandle())) + "|" + folder;
    return true;
  }
};

// Emits onEntityPicked for the gallery.
class kvnTestPickNotifier : public QObject
{
  Q_OBJECT

signals:
  void onEntityPicked(const QString requestId, const QString entity, const QString material);
};

class kvnTestPhysicsRender : public kvnFakePhysicsRender
{
public:
  // Registered is not yet active: a test that needs a running renderer sets this.
  bool active = false;
  QWidget* widget = nullptr;
  kvnTestPickNotifier notifier;

  QPixmap loadImage(const QString& path) const override { return QPixmap(path); }
  bool isActive() const override { return active; }
  QWidget* renderWidget() override { return widget; }
  QObject* pickNotifier() override { return &notifier; }
};

#endif

// The material service and record interfaces: a double that implements
// nothing answers "nothing" everywhere, and the other names answer as the
// operations they stand for.
#include "IkvnPhysicsMaterialsModule.h"

#include <gtest/gtest.h>

#include <QObject>

#include <chrono>

namespace
{
// Overrides nothing, so it compiles only as long as no operation of the interface is pure virtual.
// The QObject base and the two macros let qobject_cast find the interface, and because the class
// lives in a source file, its moc output is included at the end.
class Nothing : public QObject, public IkvnPhysicsMaterialsModule
{
  Q_OBJECT
  Q_INTERFACES(IkvnPhysicsMaterialsModule)
};

// Can be created only while the record interface has a default for each of its operations.
class EmptyRecord : public IkvnAdvancedMaterialWrapper
{
};

// Records what the home operations were asked.
class Converting : public IkvnPhysicsMaterialsModule
{
public:
  using IkvnPhysicsMaterialsModule::convertXMLMaterial2Json;
  QString path;
  OdDbObjectId id;
  // Overriding one overload hides the others of that name in this class, which is why the using
  // declaration above brings them back. The test calls the overload that takes the text by value
  // and the id itself, and expects to land here.
  bool convertXMLMaterial2Json(QString& xml, OdSmartPtr<OdDbDatabase>, OdDbObjectId* materialId) override
  {
    path = xml;
    id = materialId ? *materialId : OdDbObjectId();
    return true;
  }
};

class Layers : public IkvnAdvancedMaterialWrapper
{
public:
  bool trimmed = false;
  // Starts with a text that is not empty, so that a call with an empty folder can be told from no
  // call.
  QString written = QStringLiteral("none");
  bool copyLayersFrom(const IkvnAdvancedMaterialWrapper&, bool trim) override
  {
    trimmed = trim;
    return true;
  }
  bool writeDbMaterial(const QString& folder) override
  {
    written = folder;
    return true;
  }
};
} // namespace

TEST(PhysicsMaterialsInterface, AnEmptyServiceAnswersNothing)
{
  Nothing none;
  // The calls go through the interface, as a client's would, so they reach the defaults and all
  // overloads are visible.
  IkvnPhysicsMaterialsModule& m = none;
  const OdDbObjectId null;
  OdDbObjectId id;
  QString text;
  QColor color;
  float opacity = 0;
  int type = 0;
  EXPECT_TRUE(m.findGalleryMaterial(QStringLiteral("Oak"), true, QString(), false).isEmpty());
  EXPECT_FALSE(m.importyMaterialToProject(nullptr, QStringLiteral("Oak.jsinfo"), id, false, false));
  EXPECT_TRUE(m.findSessionMaterialsByName(nullptr, QStringLiteral("Oak"), false).isEmpty());
  EXPECT_FALSE(m.getMaterialInfo(QStringLiteral("a"), QStringLiteral("b")).isValid());
  EXPECT_TRUE(m.getMaterialInfoKeys(QStringLiteral("a")).isEmpty());
  EXPECT_FALSE(m.materialExists(null, text));
  EXPECT_TRUE(m.createMaterial(nullptr, QStringLiteral("n"), QString(), Qt::red, 1.0f, QString(), false, false, false,
                               false, Qt::black, Qt::black, QString(), QString(), 0, 0, 0, 0, QVector2D(1, 1),
                               QVector2D(0, 0))
                .isNull());
  // The default has to hand back a future that is already fulfilled. The zero wait proves that
  // before get is called, since get would block on one that never becomes ready.
  std::future<OdDbObjectId> later = m.createMaterialFromXML(nullptr, QStringLiteral("x.xml"), false, {});
  ASSERT_EQ(later.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  EXPECT_TRUE(later.get().isNull());
  EXPECT_FALSE(m.isTextureMaterial(null, &text));
  EXPECT_FALSE(m.isColorMaterial(null, &color));
  EXPECT_FALSE(m.exportMaterialTexture(null, QString()));
  EXPECT_FALSE(m.getMaterialOpacity(null, text, opacity, type, QString()));
  EXPECT_TRUE(m.libraryContentsPath().isEmpty());
  EXPECT_TRUE(m.getMaterialShaderName(null).isEmpty());
  EXPECT_TRUE(m.selectMaterialModal(null).isEmpty());
  EXPECT_TRUE(m.loadImage(QStringLiteral("any.png")).isNull());
  EXPECT_TRUE(m.getExtendedMaterial(QStringLiteral("Oak")).isNull());
  EXPECT_TRUE(m.getExtendedMaterial(null).isNull());
  // The cast names the overload; a bare nullptr would not say which of the one-argument forms is
  // meant.
  EXPECT_TRUE(m.createExtendedMaterial(static_cast<const IkvnAdvancedMaterialWrapper*>(nullptr)).isNull());
  EXPECT_TRUE(m.createExtendedMaterial(QStringLiteral("Oak")).isNull());
  EXPECT_TRUE(m.createExtendedMaterial(OdSmartPtr<OdDbMaterial>()).isNull());
  EXPECT_TRUE(m.createExtendedMaterial(OdSmartPtr<OdDbDatabase>(), QStringLiteral("Oak")).isNull());
  EXPECT_TRUE(m.createExtendedColorMaterial(Qt::red).isNull());
  EXPECT_TRUE(m.createExtendedTextureMaterial(QStringLiteral("a.png")).isNull());
  EXPECT_EQ(m.getGallerySelectedMaterial(), nullptr);
  EXPECT_TRUE(m.getMaterialsPreviewSessionNames().isEmpty());
  EXPECT_EQ(m.getMaterialsPreviewDefaultThumbnail("Matball"), nullptr);
  // A named variable is needed because this overload takes the text by non-const reference; the
  // call with a literal below therefore picks the other one.
  QString xml = QStringLiteral("a.xml");
  EXPECT_FALSE(m.convertXMLMaterial2Json(xml, OdSmartPtr<OdDbDatabase>(), &id));
  EXPECT_FALSE(m.convertXMLMaterial2Json(QStringLiteral("a.xml"), nullptr, null));
  EXPECT_FALSE(m.exportSessionMaterial(null, QString(), QString()));
  // The map is passed in empty and has to come back empty, so a refusal leaves no partial result.
  QMap<IkvnPhysicsMaterialsModule::MaterialMapType, std::shared_ptr<materialTextureParameterRef>> maps;
  EXPECT_FALSE(m.getMaterialMaps(null, maps));
  EXPECT_TRUE(maps.isEmpty());
  EXPECT_TRUE(m.createMaterial(nullptr, QStringLiteral("n"), IkvnPhysicsMaterialsModule::ImportedChannels()).isNull());
  // Pins the number of the enumerator, so inserting a map type before it or reordering them fails
  // here.
  EXPECT_EQ(int(IkvnPhysicsMaterialsModule::kDisplacementMap), 7);
  // The cast goes from the QObject side to the interface and must arrive at the same subobject
  // that the reference names.
  EXPECT_EQ(qobject_cast<IkvnPhysicsMaterialsModule*>(&none), &m);

  EmptyRecord record;
  // Through a const reference only const operations can be called, so this also holds saveToFile
  // and the queries to being const. copyLayersFrom is not const and is called on the record
  // itself.
  const IkvnAdvancedMaterialWrapper& r = record;
  EXPECT_FALSE(r.isValid());
  EXPECT_TRUE(r.dbMaterial().isNull());
  EXPECT_TRUE(r.texturesFolder().isEmpty());
  EXPECT_TRUE(r.resolveTexturePath(QStringLiteral("a.png")).isEmpty());
  EXPECT_TRUE(r.relativeTexturePath(QStringLiteral("a.png")).isEmpty());
  EXPECT_TRUE(r.thumbnailPath().isEmpty());
  EXPECT_EQ(r.layerCount(), 0);
  EXPECT_TRUE(r.surfaceLayer(0).isEmpty());
  EXPECT_TRUE(r.occlusion().isEmpty());
  EXPECT_TRUE(r.displacement().isEmpty());
  EXPECT_FALSE(r.saveToFile(QStringLiteral("x.jsinfo")));
  EXPECT_TRUE(r.displayName().isEmpty());
  EXPECT_TRUE(r.description().isEmpty());
  EXPECT_TRUE(r.previewGeometry().isEmpty());
  EXPECT_EQ(r.previewLightMultiplier(), 0.0);
  EXPECT_EQ(r.previewUVScale(), 0.0);
  EXPECT_EQ(r.previewQualitySeconds(), 0);
  EXPECT_FALSE(r.isLayersOnly());
  EXPECT_FALSE(r.isProjectMaterial());
  EXPECT_EQ(r.animationType(), 0);
  EXPECT_EQ(r.animationSpeed(), 0.0);
  EXPECT_EQ(r.animationPower(), 0.0);
  EXPECT_TRUE(r.json().isEmpty());
  EXPECT_TRUE(r.filePath().isEmpty());
  EXPECT_FALSE(r.isDbMaterialValid());
  EXPECT_FALSE(record.reloadFromFile(QStringLiteral("x.jsinfo")));
  // The record serves as its own source here; the default answers false whatever it is given.
  EXPECT_FALSE(record.copyLayersFrom(record, true));
  EXPECT_FALSE(record.writeToDbMaterial());
}

TEST(PhysicsMaterialsInterface, TheOtherNamesAnswerAsTheirOperations)
{
  Converting service;
  char stub = 0;
  // The address of a local char makes an id that is not null and can be compared. There is no
  // database object behind it, so it must not be opened.
  const OdDbObjectId material(reinterpret_cast<OdDbStub*>(&stub));
  EXPECT_TRUE(service.convertXMLMaterial2Json(QStringLiteral("Oak.xml"), nullptr, material));
  EXPECT_EQ(service.path, QStringLiteral("Oak.xml"));
  // The id was passed by value and reached the override through a pointer, so equality shows that
  // it was forwarded and not dropped.
  EXPECT_EQ(service.id, material);

  Layers record, other;
  // Calls the other name and checks that copyLayersFrom ran, with the trim flag handed on.
  EXPECT_TRUE(record.copySurfaceLayers(other, true));
  EXPECT_TRUE(record.trimmed);
  // Called without a folder, it has to reach writeDbMaterial with an empty one, which replaces the
  // initial "none".
  EXPECT_TRUE(record.writeToDbMaterial());
  EXPECT_TRUE(record.written.isEmpty());
}

#include "kvnPhysicsMaterialsInterfaceTests.moc"

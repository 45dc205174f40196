/*
 * Derives the names of a solid kind from one word and sorts the faces of finished shapes into
 * texture groups. The outline helper builds a prism and passes it to the one-face-group helper,
 * while round solids get three groups with their own mapping. The helpers that group faces set the
 * main shape first.
 */
#include "kvnSolidKind.h"

#include "kvnOCMaterialManager.h"
#include "kvnOCTextureManager.h"
#include "kvnTextureSpace.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Vec.hxx>

#include <QObject>

namespace {

OdString text(const QString& s)
{
  return OdString::fromQString(s);
}

} // namespace

kvnSolidKindNames::kvnSolidKindNames(const char* name)
  : kvnSolidKindNames(QString::fromLatin1(name))
{
}

// The strings are kept as members because kvnSolidKind passes c_str() pointers into them to its
// frame; they stay valid since names() holds this object in a static.
kvnSolidKindNames::kvnSolidKindNames(const QString& name)
  : buildCaller((QStringLiteral("kvnDb") + name + QStringLiteral("::Build")).toStdWString()),
    treeKey(text(name.toLower())), section(text(QStringLiteral("kvnDb") + name)),
    ifc(text(name), text(QStringLiteral("Custom") + name), text(QStringLiteral("KVNCUSTOM") + name.toUpper()))
{
}

std::shared_ptr<kvnOCMaterialManager> kvnSolidMetalSlot(OdDbDatabase* pDb, const QString& section, const char* key)
{
  // QObject::tr looks key up at run time and gives back key itself when there is no translation.
  return kvnOCMaterialManager::createMaterialManager(
    pDb, section,
    {{QString::fromLatin1(key), QObject::tr(key), QStringLiteral("Aluminium Circular Brushed"),
      QStringLiteral("Generic/Metals")}});
}

bool kvnSolidOneFaceGroup(kvnOCTextureManager& textures, const TopoDS_Shape& shape)
{
  textures.setMainShape(shape);
  if (!textures.AddAllFaces(shape))
    return false;
  textures.setTexturedSpace(0, std::shared_ptr<kvnTextureSpace>());
  textures.setMaterialRefID(0);
  return true;
}

bool kvnSolidRaisedOutline(kvnOCTextureManager& textures, const TopoDS_Wire& outline, double height)
{
  // The outline has to yield a face: Shape() throws StdFail_NotDone otherwise, and only a failed
  // prism is reported as false.
  const TopoDS_Shape face = BRepBuilderAPI_MakeFace(outline).Shape();
  BRepPrimAPI_MakePrism prism(face, gp_Vec(0, 0, 1) * height, false, true);
  prism.Build();
  if (!prism.IsDone())
    return false;
  return kvnSolidOneFaceGroup(textures, prism.Shape());
}

void kvnSolidRoundGroups(kvnOCTextureManager& textures, const TopoDS_Shape& solid, double height, double radius)
{
  textures.setMainShape(solid);
  textures.MakePrismGenerated(solid, height, 0.0);
  // The two points span the axis, so height 3 gives (0,0,0) and (0,0,3), and both discs and the
  // side are mapped from this same pair.
  const gp_Pnt base(0, 0, 0), up(0, 0, height);
  textures.setTexturedSpace(0, std::make_shared<kvnTextureSpacePlanar>(base, up));
  textures.setTexturedSpace(1, std::make_shared<kvnTextureSpacePlanar>(base, up));
  textures.setTexturedSpace(2, std::make_shared<kvnTextureSpaceFromCylinder>(base, up, radius));
  textures.setMaterialRefID(0);
}

/*
 * Builds the property page of one polygon mesh and applies the edits that come back from it.
 * getPropertyValues writes the categories under encoded names; setPropertyValue decodes such a
 * name into a key and an index, changes the mesh itself for drawing and texture keys, and hands
 * the indexed material keys to setMaterialValue. That method may let the user choose through
 * pickMaterial. Both directions number the materials in the order getUsedMaterials gives them, so
 * the two must stay in step. The overwrite question, the click clock and the click guards are
 * static and shared by all pages.
 */
#include "OdDbXmlPropPolyMesh.h"

#include "kvnInstancePath.h"
#include "kvnPolyMeshAlgorithms.h"

#include "IkvnDrawingIdentity.h"
#include "kvnPolyMeshSettings.h"
#include "IkvnConsole.h"
#include "IkvnPhysicsMaterialsModule.h"
#include "IkvnProjectManager.h"
#include "OdPropContext.h"
#include "kvnEncodedPropertyNames.h"

#include "OdDbBlockReference.h"
#include "OdDbMaterial.h"
#include "OdDbSelectionSet.h"
#include "OdError.h"
#include "OdRxObjectImpl.h"
#include "OdUnitsFormatter.h"
#include "IkvnDrawingMaterials.h"
#include "IkvnMessages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>

#include <cmath>

namespace {

// Set as the current source name at the start of reading, listing and writing alike.
const OdString kSource(OD_T("POLYMESH"));

// The context string is part of the lookup key: with another one Qt finds no translation and
// returns the text unchanged.
OdString tr(const char* text)
{
  return OdString::fromQString(QCoreApplication::translate("OdDbXmlPropPolyMesh", text));
}

// The character '0' given here and in indexed must be the one setPropertyValue gives to
// parsePropertyName, or the edits would not find their key again.
OdString item(const char* name) { return encodePropertyName(OdString(name), L'0'); }
OdString indexed(const char* name, int index) { return encodeIndexedPropertyName(OdString(name), L'0', index); }
OdString boolText(bool value) { return value ? OdString(OD_T("true")) : OdString(OD_T("false")); }
// Case does not matter, and a text other than "true" counts as false, an empty one included.
bool isTrue(const OdString& value) { return value.toQString().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0; }

// A static inside a function exists from its first use on. It starts empty, which sends
// askOverwrite to the message box.
OdDbXmlPropPolyMesh::OverwriteQuestion& overwriteQuestion()
{
  static OdDbXmlPropPolyMesh::OverwriteQuestion question;
  return question;
}

// A click of the same button within this many milliseconds of its last run is the same click.
constexpr qint64 kClickGuardMs = 250;

// Remembers when a button last finished its work; -1 means it has not run yet. With last at 1000,
// a click at 1249 is ignored and one at 1250 runs. A time before last, possible once the clock has
// been replaced, is not ignored.
struct ClickGuard
{
  qint64 last = -1;
  bool ignores(qint64 now) const { return last >= 0 && now >= last && now - last < kClickGuardMs; }
};

// Counts from its own first call, so readings start near 0 and never collide with the -1 of an
// unused guard.
qint64 monotonicMs()
{
  static QElapsedTimer timer;
  if (!timer.isValid())
    timer.start();
  return timer.elapsed();
}

std::function<qint64()>& clickClock()
{
  static std::function<qint64()> clock = &monotonicMs;
  return clock;
}

// There is one guard for a kind of button, not for a panel or a mesh: "Edit" on one material holds
// back "Edit" on another for the same 250 ms, but not "Replace". Names other than the first two
// fall to the third guard, so callers pass just the three buttons.
ClickGuard& guardOf(const OdString& item)
{
  static ClickGuard edit, replace, inject;
  return item == OD_T("Edit") ? edit : item == OD_T("Replace") ? replace : inject;
}

// The materials of the panels may show: the mesh is reached along an
// instance path and is the only entity selected.
bool materialPanelsAllowed(const kvnDbPolyMesh* mesh)
{
  // Asked when the page is built and again when a button comes back, so a click that arrives after
  // the selection has changed does nothing.
  if (!kvnInstancePath::of(mesh->objectId()))
    return false;
  IkvnConsole* console = getConsole();
  if (!console)
    return false;
  OdDbSelectionSetPtr selection = console->workingSelectionSet(console->currentDatabase());
  return !selection.isNull() && selection->numEntities() == 1;
}

void say(const OdString& text)
{
  if (IkvnConsole* console = getConsole())
    console->printLine(text, 0);
}

} // namespace

OdPropBasePtr OdDbXmlPropPolyMesh::create()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropPolyMesh>::createObject().get());
}


// The guards keep their last times when the clock changes. A new clock that starts lower is
// handled by the now >= last test in ClickGuard.
void OdDbXmlPropPolyMesh::setClickClock(std::function<qint64()> clock)
{
  clickClock() = clock ? std::move(clock) : std::function<qint64()>(&monotonicMs);
}

void OdDbXmlPropPolyMesh::setOverwriteQuestion(OverwriteQuestion question) { overwriteQuestion() = std::move(question); }

// Without the message service the answer is No, so pickMaterial keeps the project's material
// instead of replacing it.
bool OdDbXmlPropPolyMesh::askOverwrite()
{
  if (overwriteQuestion())
    return overwriteQuestion()();
  // The application's box: without a display it asks nobody and the console says it.
  IkvnMessages* app = kvnFindService<IkvnMessages>();
  return app && app->messageBox(QCoreApplication::translate("OdDbXmlPropPolyMesh", "Overwrite Project Material"),
                                QCoreApplication::translate("OdDbXmlPropPolyMesh",
                                                            "A material with the same name is already present in "
                                                            "the project.\nWould you like to overwrite it?"),
                                QString(), QString(), QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No,
                                0) == QMessageBox::Yes;
}

OdString OdDbXmlPropPolyMesh::materialTitle(const OdDbObjectId& material)
{
  OdString title = tr("Material");
  OdDbMaterialPtr m = OdDbMaterial::cast(material.openObject());
  if (m.isNull())
    return title;
  const QString description = m->description().toQString();
  // The rightmost of the three marks wins, and lastIndexOf gives -1 for a missing one. A
  // description Wood\Oak gives "Material - Wood"; with no mark at all cut is -1 and the whole
  // description is shown.
  const int cut = std::max(description.lastIndexOf(QLatin1Char('\\')),
                           std::max(description.lastIndexOf(QLatin1Char('\n')), description.lastIndexOf(QLatin1Char('\r'))));
  return title + OD_T(" - ") + OdString::fromQString(cut < 0 ? description : description.left(cut));
}

// Gives null when the object cannot be opened, which the callers turn into false, but throws for
// an object of another class. The mesh is open for reading only, so a change must upgrade it
// first.
kvnDbPolyMeshPtr OdDbXmlPropPolyMesh::mesh() const
{
  OdDbObjectPtr object = openObject(OdDb::kForRead);
  if (object.isNull())
    return kvnDbPolyMeshPtr();
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::cast(object);
  if (mesh.isNull())
    throw OdError_NotThatKindOfClass(object->isA(), kvnDbPolyMesh::desc());
  return mesh;
}

bool OdDbXmlPropPolyMesh::getPropertyValues(OdPropContext& root) const
{
  setCurrentPropertySourceName(kSource);
  kvnDbPolyMeshPtr mesh = this->mesh();
  if (mesh.isNull())
    return false;
  IkvnConsole* console = getConsole();
  OdDbDatabase* db = mesh->database();
  // A mesh of another database gets the two labels and nothing else: returning here keeps the
  // editable properties off the page. Without a console or a current database the comparison
  // cannot be made and the full page follows.
  if (console && db && console->currentDatabase() && console->currentDatabase() != db)
  {
    OdPropContext warning = root.addCategory(OD_T("PolyMeshWarning"));
    warning.setVisibleName(tr("Warning"));
    warning.addProperty(OD_T("infoA"), tr("This entity is defined in an external reference!"), OD_T("label"))
      .setEnabled(false)
      .attr(OD_T("alignment"), OD_T("center"));
    warning.addProperty(OD_T("infoB"), tr("Please, edit it from the original file."), OD_T("label"))
      .setEnabled(false)
      .attr(OD_T("alignment"), OD_T("center"));
    return true;
  }

  OdPropContext params = root.addCategory(OD_T("PolyMeshParams"));
  params.setVisibleName(tr("Params"));
  params.addProperty(item("DrawBackFaces"), boolText(mesh->doesVisualizationDoubleFaces()), OD_T("bool"))
    .setVisibleName(tr("Draw back faces"));
  // The "true" of a button is a filler: setPropertyValue acts on the key and does not read the
  // value.
  params.addProperty(item("ReverseFaces"), OD_T("true"), OD_T("button"))
    .attr(OD_T("ButtonText"), tr("Reverse faces"))
    .setVisibleName(OdString());
  params.addProperty(item("OrientFaces"), OD_T("true"), OD_T("button"))
    .attr(OD_T("ButtonText"), tr("Orient faces"))
    .setVisibleName(OdString());
  // The mesh keeps this angle in degrees while the formatter works in radians: 30 goes out as
  // about 0.5236, and setPropertyValue turns it back.
  params
    .addProperty(item("Smoothing"),
                 OdPropContext::valueToString(this, OdVariant(mesh->getSmoothAngle() * M_PI / 180.0), OD_T("angle")),
                 OD_T("angle"))
    .setVisibleName(tr("Smoothing"));

  const OdGeMatrix2d& rotation = mesh->getRotation();
  const OdGeMatrix2d& scale = mesh->getScale();
  const OdGeVector2d shift = mesh->getTranslation().translation();
  OdPropContext uv = root.addCategory(OD_T("MeshUVParams"));
  uv.setVisibleName(tr("UV Params"));
  // The first column of the rotation matrix holds cosine and sine, so atan2 recovers the angle,
  // between -pi and pi: a rotation by 3/2 pi comes back as -pi/2.
  uv.addProperty(item("Rotation"),
                 OdPropContext::valueToString(this, OdVariant(std::atan2(rotation.entry[1][0], rotation.entry[0][0])),
                                              OD_T("angle")),
                 OD_T("angle"))
    .setVisibleName(tr("Rotation"));
  // The matrix holds reciprocals, as transformUvBy stores them: a scale of 4 is kept as 0.25 and
  // shown as 4 again.
  uv.addProperty(item("Scale_X"), OdPropContext::valueToString(this, OdVariant(1.0 / scale.entry[0][0]), OD_T("double")),
                 OD_T("double"))
    .setVisibleName(tr("Scale X"));
  uv.addProperty(item("Scale_Y"), OdPropContext::valueToString(this, OdVariant(1.0 / scale.entry[1][1]), OD_T("double")),
                 OD_T("double"))
    .setVisibleName(tr("Scale Y"));
  uv.addProperty(item("Shift_X"), OdPropContext::valueToString(this, OdVariant(shift.x), OD_T("distance")),
                 OD_T("distance"))
    .setVisibleName(tr("Shift X"));
  uv.addProperty(item("Shift_Y"), OdPropContext::valueToString(this, OdVariant(shift.y), OD_T("distance")),
                 OD_T("distance"))
    .setVisibleName(tr("Shift Y"));
  // Mirroring is an action here and not a state, so both rows show false at all times. Its result
  // is the sign of the scale: after Mirror X a scale of 2 reads -2.
  uv.addProperty(item("Mirror_X"), OD_T("false"), OD_T("bool")).setVisibleName(tr("Mirror X"));
  uv.addProperty(item("Mirror_Y"), OD_T("false"), OD_T("bool")).setVisibleName(tr("Mirror Y"));

  IkvnDrawingIdentity* identities = kvnFindService<IkvnDrawingIdentity>();
  if (!identities || !kvnPolyMeshSettings::materialPanels() || !materialPanelsAllowed(mesh))
    return true;
  OdArray<OdDbObjectId> materials;
  bool hasByBlock = false;
  mesh->getUsedMaterials(materials, hasByBlock);
  // The result of of() can be used without a test because materialPanelsAllowed has just found it
  // present for this mesh.
  const bool hasPath = kvnInstancePath::of(mesh->objectId())->firstNode() != nullptr;
  IkvnProjectManager* projects = getProjectManager();
  // Writes the panel of one material. The number k goes into the encoded button names and comes
  // back as the index of setMaterialValue.
  const auto panel = [&](OdPropContext& parent, int k, const OdDbObjectId& material, bool byBlock) {
    OdPropContext cat = parent.addCategory(OdString(OD_T("MatCat_")) + OdString::fromQString(QString::number(k)));
    cat.setExpandable(true)
      .setExpanded(true)
      .setLayout(1)
      .setVisibleName(materialTitle(material))
      .attr(OD_T("drop_mimedata"), OD_T("application/vnd.text.list"));
    OdPropContext thumb = cat.addCategory(OD_T("ThumbnailContainer"));
    thumb.setExpandable(false).setVisibleName(OdString()).setMinWidth(140).setMaxWidth(140);
    QString path;
    // Without a project manager, or for a material outside a database, the path stays empty and
    // the panel is built all the same.
    if (projects && material.database())
      path = projects->projectFileForKind(
        OdString::fromQString(identities->objectReference(material) + QStringLiteral(".jpg")), 7, material.database());
    thumb.addProperty(indexed("Material", k), OdString::fromQString(path), OD_T("image"))
      .setLayout(1)
      .setEnabled(false)
      .setImageWidth(128)
      .attr(OD_T("drop_mimedata"), OD_T("application/vnd.text.list"));
    OdPropContext buttons = cat.addCategory(OD_T("ButtonsCt"));
    buttons.setExpandable(false).setVisibleName(OdString()).setLayout(2);
    for (const char* button : {"Replace", "Edit", "Inject"})
      buttons.addProperty(indexed(button, k), OD_T("true"), OD_T("button"))
        .attr(OD_T("ButtonText"), tr(button))
        .setVisibleName(OdString());
    if (byBlock || hasPath)
      buttons.addProperty(indexed("ByBlock", k), boolText(byBlock), OD_T("bool")).setVisibleName(tr("ByBlock"));
  };
  if (!materials.isEmpty())
  {
    OdPropContext bySurface = root.addCategory(tr("Materials by surface"));
    for (unsigned int k = 0; k < materials.size(); ++k)
      panel(bySurface, int(k), materials[k], false);
  }
  if (hasByBlock)
  {
    OdPropContext byBlock = root.addCategory(tr("Materials by block"));
    // The by-block panel is numbered one past the next free index: two surface materials give
    // panels 0, 1 and 3. "Replace" in setMaterialValue recognises it by count + 1, so both places
    // must change together.
    panel(byBlock, int(materials.size()) + 1, kvnDbPolyMesh::byBlockMaterialOfPath(db, mesh->objectId()), true);
  }
  return true;
}

// No property of this page offers a list of choices.
bool OdDbXmlPropPolyMesh::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  setCurrentPropertySourceName(kSource);
  return false;
}

// True means the edit was taken, false that it was refused. Keys of the mesh itself are tried
// first and need no index; what is left needs a database and an index and goes to
// setMaterialValue, which turns unknown keys away.
bool OdDbXmlPropPolyMesh::setPropertyValue(const OdString& name, const OdString& value, Action_t&)
{
  setCurrentPropertySourceName(kSource);
  int index = -1;
  const OdString key = parsePropertyName(name, L'0', index);
  if (key.isEmpty())
    return false;
  kvnDbPolyMeshPtr mesh = this->mesh();
  if (mesh.isNull())
    return false;
  OdDbDatabase* db = mesh->database();
  OdDbUnitsFormatter* units = formatter();
  // Called just before a change, once the value has been accepted, so a refused text leaves the
  // mesh open for reading only.
  const auto writable = [&]() {
    if (!mesh->isWriteEnabled())
      mesh->upgradeOpen();
  };
  // A text that does not parse (or gives no finite value) changes nothing.
  const auto parse = [&](bool angle, double& out) {
    if (!units)
      return false;
    try
    {
      out = angle ? units->unformatAngle(value) : units->unformatLinear(value);
    }
    catch (const OdError&)
    {
      return false;
    }
    // A text may parse and still give infinity or no number, which must not reach the matrices.
    return std::isfinite(out);
  };

  if (key == OD_T("DrawBackFaces"))
  {
    const bool wanted = isTrue(value);
    // An unchanged value neither opens the mesh for writing nor resets its drawing.
    if (mesh->didBackFaces() != wanted)
    {
      writable();
      mesh->doBackFaces(wanted);
      mesh->resetVisualization();
    }
    return true;
  }
  if (key == OD_T("Smoothing"))
  {
    double angle = 0.0;
    if (!parse(true, angle))
      return false;
    writable();
    // Back from the formatter's radians to the degrees the mesh keeps.
    mesh->computeEdgesSmoothing(angle / M_PI * 180.0, 1e-10);
    mesh->resetVisualization();
    return true;
  }
  if (key == OD_T("Rotation") || key == OD_T("Scale_X") || key == OD_T("Scale_Y") || key == OD_T("Shift_X") ||
      key == OD_T("Shift_Y") || key == OD_T("Mirror_X") || key == OD_T("Mirror_Y"))
  {
    const OdGeMatrix2d& r = mesh->getRotation();
    const OdGeMatrix2d& s = mesh->getScale();
    OdGeVector2d shift = mesh->getTranslation().translation();
    // One field is edited, but the placement is set as a whole, so the other parts are read from
    // the mesh first. r and s refer to its own matrices, which resetUvTransformation below makes
    // identity; reading them after it would lose the rotation and the scale.
    double rotation = std::atan2(r.entry[1][0], r.entry[0][0]);
    OdGeVector2d scale(1.0 / s.entry[0][0], 1.0 / s.entry[1][1]);
    double parsed = 0.0;
    if (key == OD_T("Mirror_X") || key == OD_T("Mirror_Y"))
    {
      // "true" flips the sign of the present scale, so a second one flips it back. "false" leaves
      // the sign and sets the same placement again.
      if (isTrue(value))
        (key == OD_T("Mirror_X") ? scale.x : scale.y) *= -1.0;
    }
    else if (!parse(key == OD_T("Rotation"), parsed))
      return false;
    else if (key == OD_T("Rotation"))
      rotation = parsed;
    else if (key == OD_T("Scale_X"))
      scale.x = parsed;
    else if (key == OD_T("Scale_Y"))
      scale.y = parsed;
    else if (key == OD_T("Shift_X"))
      shift.x = parsed;
    else
      shift.y = parsed;
    // A zero scale (within 1e-10, as the mesh refuses it) before the placement is touched.
    if (std::fabs(scale.x) <= 1e-10 || std::fabs(scale.y) <= 1e-10)
      return false;
    writable();
    // transformUvBy works on the coordinates as they stand. The reset brings back the unplaced
    // ones first; without it the new placement would be added to the old.
    mesh->resetUvTransformation();
    mesh->transformUvBy(shift, rotation, scale);
    return true;
  }
  if (key == OD_T("ReverseFaces") || key == OD_T("OrientFaces"))
  {
    writable();
    if (key == OD_T("ReverseFaces"))
      mesh->reverseFaces();
    else
      mesh->orientFaces();
    // The normals follow the turned faces, and the drawing is reset last so that it is based on
    // both.
    kvn::polymesh::algorithm::recomputeFaceNormals(mesh, 1e-5);
    mesh->resetVisualization();
    return true;
  }
  if (!db || index < 0)
    return false;
  return setMaterialValue(mesh, key, index);
}

// Handles the four controls of a material panel. True also covers a click that was ignored and a
// pick that led to no material, since neither needs another try.
bool OdDbXmlPropPolyMesh::setMaterialValue(kvnDbPolyMesh* mesh, const OdString& key, int index)
{
  if (key != OD_T("Edit") && key != OD_T("Replace") && key != OD_T("Inject") && key != OD_T("ByBlock"))
    return false;
  if (!materialPanelsAllowed(mesh))
    return false;
  OdDbDatabase* db = mesh->database();
  OdArray<OdDbObjectId> materials;
  bool hasByBlock = false;
  mesh->getUsedMaterials(materials, hasByBlock);
  const int count = int(materials.size());
  // With two materials and a by-block one, 0 and 1 name the materials, 2 and 3 stand for the
  // by-block one, and 4 is refused. Without a by-block material 2 is refused already, as when the
  // mesh lost a material after the page was built.
  if (index >= count && !(hasByBlock && index <= count + 1))
    return false;
  const OdDbObjectId material =
    index < count ? materials[index] : kvnDbPolyMesh::byBlockMaterialOfPath(db, mesh->objectId());
  const auto writable = [&]() {
    if (!mesh->isWriteEnabled())
      mesh->upgradeOpen();
  };

  // Works as a switch and ignores the value sent: a surface panel hands its material over to
  // by-block, and the by-block panel puts the material found along the path in place of by-block.
  if (key == OD_T("ByBlock"))
  {
    writable();
    if (index < count)
      mesh->replaceMaterial(material, db->byBlockMaterialId(), true);
    else
      mesh->replaceByBlockMaterial(material, true);
    return true;
  }

  ClickGuard& guard = guardOf(key);
  // The repeated click counts as handled; false would report a refusal for something that has just
  // been done.
  if (guard.ignores(clickClock()()))
    return true;
  IkvnPhysicsMaterialsModule* materialsModule = kvnFindService<IkvnPhysicsMaterialsModule>();
  if (!materialsModule)
  {
    say(tr("The material library is not available: the material is not changed."));
    return false;
  }
  if (key == OD_T("Edit"))
  {
    materialsModule->editMaterialModal(material);
    // Taken after the modal dialog has closed, so a click that was queued while it stood open
    // still falls inside the 250 ms.
    guard.last = clickClock()();
    return true;
  }

  bool picked = false;
  const OdDbObjectId chosen = pickMaterial(db, picked);
  // Set even when nothing was picked: the library command may have run for long, and a queued
  // click would start it again.
  guard.last = clickClock()();
  if (!picked)
    return false;
  OdDbMaterialPtr p = OdDbMaterial::cast(chosen.openObject());
  // An object of another class is an error, while an id that opens nothing falls through to the
  // next test and leaves the mesh as it is.
  if (!chosen.isNull() && p.isNull() && !chosen.openObject().isNull())
    throw OdError_NotThatKindOfClass(chosen.openObject()->isA(), OdDbMaterial::desc());
  if (p.isNull())
    return true;
  writable();
  if (key == OD_T("Replace"))
  {
    if (index == count + 1)
    {
      // A by-block material belongs to the entity that carries it on the path, so that entity gets
      // the new one and the mesh stays as it is. If the carrier does not open or refuses the
      // material, the mesh's own material is replaced below.
      const OdDbObjectId carrier = kvnDbPolyMesh::byBlockMaterialCarrier(db, mesh->objectId());
      OdDbEntityPtr reference = OdDbEntity::cast(carrier.openObject(OdDb::kForWrite));
      if (!reference.isNull())
      {
        const OdResult set = reference->setMaterial(chosen, true);
        if (IkvnDrawingMaterials* app = kvnFindService<IkvnDrawingMaterials>())
          app->setByBlockMaterialOverride(chosen);
        if (set == eOk)
          return true;
      }
    }
    mesh->replaceMaterial(material, chosen, true);
    return true;
  }
  // "Inject" keeps the mesh's material and fills it with the contents of the chosen one, where
  // "Replace" changes which material the mesh uses. Both records must exist before a value is
  // copied.
  OdSharedPtr<IkvnAdvancedMaterialWrapper> source = materialsModule->getExtendedMaterial(chosen);
  OdSharedPtr<IkvnAdvancedMaterialWrapper> target = materialsModule->getExtendedMaterial(material);
  if (source.isNull() || target.isNull())
  {
    say(tr("The material library keeps no record of this material: it is not changed."));
    return true;
  }
  // A source that consists of layers has no such values of its own to give, so the target keeps
  // its present ones and takes the layers below.
  if (!source->isLayersOnly())
  {
    target->setAnimationPower(source->animationPower());
    target->setAnimationSpeed(source->animationSpeed());
    target->setOcclusion(source->occlusion());
    target->setAnimationType(source->animationType());
    target->setDisplacement(source->displacement());
  }
  target->copySurfaceLayers(*source, true);
  // Comes last, since it carries all the values copied above into the drawing's material at once.
  target->writeToDbMaterial();
  return true;
}

// The material the user picks in the content library, brought into the
// drawing; picked is false when nothing was picked.
OdDbObjectId OdDbXmlPropPolyMesh::pickMaterial(OdDbDatabase* db, bool& picked)
{
  picked = false;
  IkvnConsole* console = getConsole();
  IkvnPhysicsMaterialsModule* materialsModule = kvnFindService<IkvnPhysicsMaterialsModule>();
  if (!console || !materialsModule)
    return OdDbObjectId();
  // Emptied before the command runs, so that a cancelled pick is not mistaken for the result of an
  // earlier command.
  console->setCommandResult(OdString());
  console->runCommandNow(QStringLiteral("setob Materials/"), false, nullptr);
  const OdString result = console->storedCommandResult();
  if (result.isEmpty())
    return OdDbObjectId();
  const QString library = materialsModule->libraryContentsPath();
  QString path = result.toQString();
  // A full path loses the library prefix so that the next step does not add it twice. With the
  // library /lib, both /lib/Wood/oak.xml and the relative Wood/oak.xml end up below /lib, unless
  // the shortened path already names a file.
  if (!library.isEmpty() && path.startsWith(library))
    path = path.mid(library.size());
  if (!QFileInfo::exists(path))
    path = library + QLatin1Char('/') + path;
  if (path.isEmpty())
    return OdDbObjectId();
  IkvnProjectManager* projects = getProjectManager();
  // Where a copy of the picked file would stand in the project; if it is there, the material has
  // been brought in before.
  const QString copy = (projects ? projects->drawingPathForKind(7, db, true) : QString()) + QLatin1Char('/') +
                       QFileInfo(path).fileName();
  // Such a material is already part of the project, so its file name is used as a reference to
  // look up the object and nothing is imported.
  const bool session = path.contains(QStringLiteral("_AcDbMaterial_")) || QFileInfo::exists(copy);
  if (session)
    path = copy;
  const QString fileName = QFileInfo(path).fileName();
  // Cuts the last extension alone: oak.v2.xml gives oak.v2, and a name without a dot stays whole.
  const int dot = fileName.lastIndexOf(QLatin1Char('.'));
  const QString base = dot < 0 ? fileName : fileName.left(dot);
  // From here on the user has picked something, even if the id stays null because the lookup or
  // the import gave none.
  picked = true;
  OdDbObjectId id;
  if (session)
  {
    if (IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>())
      id = app->objectIdFromReference(base, db);
    return id;
  }
  // Three outcomes for a library file: a new name is imported, a known one is imported over the
  // old on Yes, and on No the first project material of that name is used.
  const OdArray<OdDbObjectId> found = materialsModule->findSessionMaterialsByName(db, base, true);
  if (found.isEmpty())
    materialsModule->importyMaterialToProject(db, path, id, true, false);
  else if (askOverwrite())
    materialsModule->importyMaterialToProject(db, path, id, true, true);
  else
    id = found.first();
  return id;
}

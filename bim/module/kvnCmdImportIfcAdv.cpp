// "importIfcAdv": the products of an IFC file as plain geometry. The file is
// drawn once through the capturing device; each product with body geometry
// becomes one IFC representation proxy in model space, holding one mesh per
// shell in the "IfcDefaultMaterial" grey, at its place in the drawing's unit.
#include "kvnBimIfcMaterials.h"
#include "kvnIfcCommands.h"
#include "kvnReadableFile.h"
#include "kvnIfcDumper.h"
#include "kvnIfcRepresentationMesh.h"
#include "kvnIfcServices.h"
#include "kvnIfcVectorizeDevice.h"

#include "OdDbBlockTableRecord.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"

#include <QCoreApplication>
#include <QStringList>

#include <map>
#include <string>

namespace
{
OdString tr(const char* text) { return OdString::fromQString(QCoreApplication::translate("QObject", text)); }

// Ends the run after its message, and the reader's own text when it gave one.
[[noreturn]] void endWith(OdEdUserIO* io, const char* message, const OdString& detail = OdString())
{
  io->putString(detail.isEmpty() ? tr(message) : tr(message) + OD_T(" ") + detail);
  throw OdEdCancel();
}

// One line per kind of item that was not built (skipped alone, its product kept),
// with the causes seen: "IfcAdvancedBrep", "IfcExtrudedAreaSolid (zero depth)".
void reportSkips(OdEdUserIO* io, const std::map<std::string, int>& skips)
{
  std::map<std::string, std::pair<int, QStringList>> byType;
  for (const auto& skip : skips)
  {
    const std::string::size_type open = skip.first.find(" (");
    std::pair<int, QStringList>& entry = byType[skip.first.substr(0, open)];
    entry.first += skip.second;
    if (open != std::string::npos)
      entry.second << QString::fromStdString(skip.first.substr(open + 2, skip.first.size() - open - 3));
  }
  for (const auto& type : byType)
  {
    QString line = QCoreApplication::translate("QObject", "%1: %2 not built, skipped")
                     .arg(QString::fromStdString(type.first))
                     .arg(type.second.first);
    if (!type.second.second.isEmpty())
      line += QStringLiteral(" (") + type.second.second.join(QStringLiteral(", ")) + QStringLiteral(")");
    io->putString(OdString::fromQString(line));
  }
}
// What came in, what had nothing to draw, and that spaces stay out by design.
QString importedLine(OdIfcFile* file, int imported)
{
  QString line = QCoreApplication::translate("QObject", "%1 products imported").arg(imported);
  const int bodiless = int(file->productsWithoutGeometry().size());
  if (bodiless > 0)
    line += QCoreApplication::translate("QObject", "; %1 without body geometry (only axes, points, analysis faces "
                                                   "or items not built) left out").arg(bodiless);
  OdDAI::ModelPtr model = file->getModelInMode();
  const int spaces = model.isNull() ? 0 : int(model->getEntityExtent("ifcspace").size());
  if (spaces > 0)
    line += QCoreApplication::translate("QObject", "; IFC spaces are not imported (%1 in the file)").arg(spaces);
  return line + QLatin1Char('.');
}
} // namespace

void kvnCmdImportIfcAdv::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContextPtr context = OdDbCommandContext::cast(pCmdCtx);
  if (context.isNull())
    throw OdError_NotThatKindOfClass(pCmdCtx ? pCmdCtx->isA() : nullptr, OdDbCommandContext::desc());
  OdDbDatabasePtr pDb = context->database();
  OdEdUserIO* io = context->userIO();
  if (pDb.isNull() || !io)
    throw OdError(eNoDatabase);

  // The run's own host services, then the graphics system and the IFC run
  // time; each stops with the run, however it ends, in reverse order.
  OdStaticRxObject<kvnIfcServices> services;
  kvnIfcRunTime runTime(true);

  kvnIfcDumperPtr dumper = kvnIfcDumper::createObject();
  dumper->m_database = pDb;
  // Asked for before the file, so it is in the drawing even when the run stops later.
  dumper->m_defaultMaterialId = kvnBimIfcMaterials::requestMaterial(
    pDb, QString::fromLatin1(kvnBimIfcMaterials::defaultMaterialName()), QColor(192, 192, 192, 255), 1.0);
  // Without a material no mesh can be built: say so rather than import nothing.
  if (dumper->m_defaultMaterialId.isNull())
    endWith(io, QT_TRANSLATE_NOOP("QObject", "The IFC import needs the material module: nothing was imported."));

  const OdString path = io->getFilePath(tr("Select an IFC file to import"), OdEd::kGfpForOpen, OdString(), OdString(),
                                        OdString(), OD_T("IFC files (*.ifc)|*.ifc"));
  QString why;
  if (!kvnIsReadableFile(path.toQString(), &why))
    endWith(io, QT_TRANSLATE_NOOP("QObject", "Cannot read file!"), OdString::fromQString(why));
  OdIfcFilePtr file = services.createDatabase(0);
  if (file.isNull() || file->readFile(path) != eOk)
    endWith(io, QT_TRANSLATE_NOOP("QObject", "Cannot read file!"), file.isNull() ? OdString() : file->errorMessage());
  if (!file->leftOutOnRead().isEmpty())
    io->putString(OdString::fromQString(
      QCoreApplication::translate("QObject", "Left out of the file: %1.").arg(file->leftOutOnRead().toQString())));
  const OdResult composed = file->composeEntities();
  const QString failure = kvn::ifc::composeFailure(file.get(), composed);
  if (composed == eCopyFailed)
    endWith(io, QT_TRANSLATE_NOOP("QObject", "Internal file error!"), OdString::fromQString(failure));
  if (composed == eNullPtr)
    endWith(io, QT_TRANSLATE_NOOP("QObject", "Cannot compose entities!"), OdString::fromQString(failure));

  const OdDAIObjectId projectId = file->getProjectId();
  if (projectId.isValid())
  {
    OdIfc::OdIfcInstancePtr project = OdIfc::OdIfcInstance::cast(projectId.openObject().get());
    if (project.isNull())
      throw OdError_NotThatKindOfClass(nullptr, nullptr);
    if (project->testAttr("name"))
      ifcValueToString(project->getAttr("name"), dumper->m_projectName);
  }
  else
    dumper->m_projectName = tr("IfcProject not found!");

  reportSkips(io, file->composeSkips());

  // The file's lengths into metres (its unit SI or conversion-based), then into the drawing's unit.
  const double scale = file->composedLengthUnit() * kvn::ifc::project::drawingUnitsPerMetre(pDb);
  dumper->m_worldToDrawing.setToScaling(scale);
  kvnIfcDrawFile(file, dumper);
  // The products are made: the file goes before they join the drawing.
  const QString imported = importedLine(file, int(dumper->m_entities.size()));
  file.release();

  OdDbBlockTableRecordPtr modelSpace = OdDbBlockTableRecord::cast(pDb->getModelSpaceId().openObject(OdDb::kForWrite));
  if (modelSpace.isNull())
    throw OdError_NotThatKindOfClass(nullptr, OdDbBlockTableRecord::desc());
  for (const OdSmartPtr<OdDbEntity>& entity : dumper->m_entities)
    modelSpace->appendOdDbEntity(entity);
  io->putString(OdString::fromQString(imported));
}

#ifndef PTF_IMPORTER_H
#define PTF_IMPORTER_H

// The PTF importer, service "kvn.IPtfImporter": each file becomes a block
// "Imported PTF [{uuid}]" of polygon meshes on layers named by the file's
// layer numbers, with materials from its PNG material records, and one
// reference in model space. Several files are each imported into a drawing
// of their own made from the project's import template, written beside the
// destination and attached as external references. A broken file answers
// false with one warning naming the file and the place.
#include "kvnImporterInterfaces.h"
#include "kvnPtfReader.h"

#include "kvnColorUtils.h"

#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbLayerTable.h"
#include "OdGeMatrix3d.h"

#include <QObject>
#include <QString>

#include <map>
#include <string>

namespace kvn
{
class PtfImporter : public QObject, public IkvnPtfImporter
{
  Q_OBJECT
  Q_INTERFACES(IkvnPtfImporter)

public:
  PtfImporter() = default;
  bool import(const LoadingOptions& options, OdDbDatabase* pDb, double tolerance, OdDbObjectId& id) override;
  QString lastFailure() const override { return m_lastFailure; }

private:
  QString m_lastFailure;
};

using PtfBlockCache = std::map<std::wstring, OdDbObjectId>;
using PtfLayerMap = std::map<int, OdDbObjectId>;
using PtfMaterialMap = std::map<std::string, OdDbObjectId>;
using PtfPngFileMap = std::map<QString, QString>;

// The palette the module fills once, at the first import.
kvn::utils::color::Palette& ptfModulePalette();

bool importPtfFile(const std::wstring& path, const LoadingOptions& options, OdDbDatabase* pDb, double tolerance,
                   const OdDbObjectId& ownerId, const OdGeMatrix3d& transform, PtfBlockCache& cache,
                   OdDbObjectId& resultId, kvn::utils::color::Palette& palette);
void createLayers(OdDbLayerTable* pLayers, const PtfDocument& document, PtfLayerMap& layers);
void createMaterials(OdDbDatabase* pDb, const PtfDocument& document, const QString& ptfPath,
                     const LoadingOptions& options, PtfMaterialMap& materials);
OdDbObjectId findOrCreateMaterial(OdDbDatabase* pDb, const QString& name, const QColor& colour, float opacity,
                                  const LoadingOptions& options);
OdDbObjectId createPngMaterial(OdDbDatabase* pDb, const LoadingOptions& options, const PtfPngMaterial& record,
                               const PtfPngFileMap& files);
// The elements' meshes, appended to the block in element order. Many small
// elements are built on helper threads unless threads is 1 (0: as many as the
// machine gives); the meshes are the same either way.
void buildMeshes(OdDbDatabase* pDb, OdDbBlockTableRecord* pBlock, const LoadingOptions& options,
                 const PtfDocument& document, const PtfMaterialMap& materials, const PtfLayerMap& layers,
                 kvn::utils::color::Palette& palette, double tolerance, int threads = 0);
// The name, or the name with its number after the last "_" counted up.
OdString uniqueBlockName(const OdString& wanted, const OdDbBlockTable* pBlocks);
} // namespace kvn

#endif

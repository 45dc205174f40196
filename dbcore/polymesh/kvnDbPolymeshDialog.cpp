#include "kvnDbPolymeshDialog.h"
#include "IkvnMessages.h"

#include "kvnPolyMeshAlgorithms.h"
#include "kvnPolyMeshCommands.h"
#include "kvnPolyMeshSplit.h"
#include "kvnVisibilityCheckboxDelegate.h"
#include "kvnOCParallel.h"

#include "IkvnMainWindow.h"
#include "kvnRenderSessionsSuspended.h"
#include "IkvnConsole.h"
#include "IkvnViewSystem.h"
#include "kvnCommandStrings.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbSubDMesh.h"
#include "OdError.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <unordered_map>

namespace kvn {
namespace ui {

namespace {

kvnDbPolyMeshPtr meshOf(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead)
{
  OdDbObjectPtr object = id.safeOpenObject(mode);
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::cast(object);
  if (mesh.isNull())
    throw OdError_NotThatKindOfClass(object->isA(), kvnDbPolyMesh::desc());
  return mesh;
}

// The mesh's parts by material, placed at every model-space placement of the mesh.
std::vector<kvnDbPolyMeshPtr> placedParts(const kvnDbPolyMesh& mesh, OdDbStub* byBlock)
{
  const std::vector<kvnDbPolyMeshPtr> parts =
    kvn::polymesh::algorithm::splitPolyMeshByMaterial(kvnDbPolyMeshPtr(const_cast<kvnDbPolyMesh*>(&mesh)));
  auto instances = mesh.getInstances();
  if (instances.status != eOk)
    throw OdError(instances.status);
  const OdGeMatrix3d own = mesh.getTransformation();
  kvnParallelFor(0, int(instances.value.size()), [&](int i) { instances.value[i].first.postMultBy(own); });
  return kvn::polymesh::algorithm::mergePolyMeshes(parts, instances.value, byBlock);
}

void finish(std::vector<kvnDbPolyMeshPtr>& meshes)
{
  kvnParallelFor(0, int(meshes.size()), [&](int i) {
    meshes[i]->orientFaces();
    kvn::polymesh::algorithm::recomputeFaceNormals(meshes[i], 1e-5);
    meshes[i]->setupVisualization(true, true);
  }, 2);
}

void convertToSubDMesh(kvnDbPolyMesh& mesh)
{
  if (!mesh.isWriteEnabled())
    mesh.upgradeOpen();
  if (!OdDbSubDMesh::desc())
    throw OdError(eNotInitializedYet);
  OdDbSubDMeshPtr subd = OdDbSubDMesh::createObject();
  subd->setDatabaseDefaults(mesh.database());
  subd->setMaterial(mesh.material(), true);
  subd->setLayer(mesh.layerId(), true);
  subd->setColor(mesh.color(), true);
  subd->setTransparency(mesh.transparency(), true);
  subd->setLinetype(mesh.linetypeId(), true);
  subd->setLineWeight(mesh.lineWeight(), true);
  subd->setLinetypeScale(mesh.linetypeScale(), true);
  const kvn::polymesh::VisualizationData& vis = mesh.getVisData();
  OdGePoint3dArray points;
  points.insert(points.end(), vis.vertexList.begin(), vis.vertexList.end());
  OdInt32Array faceList;
  faceList.insert(faceList.end(), vis.faceList.begin(), vis.faceList.end());
  OdResult status = subd->setSubDMesh(points, faceList, 0);
  if (status != eOk)
    throw OdError(status);
  if (vis.vertexData.normals.size() == points.size())
  {
    OdGeVector3dArray normals;
    normals.insert(normals.end(), vis.vertexData.normals.begin(), vis.vertexData.normals.end());
    subd->setVertexNormalArray(normals);
  }
  const kvn::polymesh::ConstSpan<OdGePoint3d> coordinates = vis.vertexData.coordinates();
  if (coordinates.size() == points.size())
  {
    OdGePoint3dArray uvs;
    uvs.insert(uvs.end(), coordinates.begin(), coordinates.end());
    subd->setVertexTextureArray(uvs);
  }
  subd->setCrease(mesh.getSmoothAngle());
  subd->transformBy(mesh.getTransformationMatrix());
  for (unsigned int i = 0; i < vis.faceData.materials.size(); ++i)
    if (vis.faceData.materials[i])
      subd->setFaceMaterial(OdInt32(i), vis.faceData.materials[i]);
  mesh.handOverTo(subd, true, true);
}

} // namespace

kvnDbPolymeshDialog::kvnDbPolymeshDialog(QWidget* parent) : QDialog(parent)
{
  setWindowTitle(QString());
  setModal(true);
  setMinimumWidth(920);
  QVBoxLayout* layout = new QVBoxLayout(this);
  layout->addLayout(new QHBoxLayout);
  QHBoxLayout* tableRow = new QHBoxLayout;
  m_table = new QTableView(this);
  m_table->setSelectionMode(QAbstractItemView::MultiSelection);
  m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  m_table->setSortingEnabled(true);
  m_table->setItemDelegateForColumn(kvnDbPolymeshGridModel::kVisibilityColumn, new kvnVisibilityCheckboxDelegate(m_table));
  tableRow->addWidget(m_table);
  layout->addLayout(tableRow);
  QHBoxLayout* actions = new QHBoxLayout;
  m_explode = new QPushButton(tr("Explode and merge polymeshes by material"), this);
  m_convert = new QPushButton(tr("Convert to SubDMesh"), this);
  actions->addWidget(m_explode);
  actions->addWidget(m_convert);
  layout->addLayout(actions);
  QHBoxLayout* closing = new QHBoxLayout;
  m_close = new QPushButton(tr("Close"), this);
  closing->addWidget(m_close);
  layout->addLayout(closing);
  connect(m_explode, &QPushButton::clicked, this, [this] { explodeSelected(); });
  connect(m_convert, &QPushButton::clicked, this, [this] { convertSelected(); });
  connect(m_close, &QPushButton::clicked, this, [this] {
    m_result = 2;
    done(2);
  });
}

kvnDbPolymeshDialog::~kvnDbPolymeshDialog() { disconnect(); }

void kvnDbPolymeshDialog::setModel(std::shared_ptr<kvnDbPolymeshGridModel> model)
{
  m_model = std::move(model);
  m_table->setModel(m_model.get());
  openEditors();
}

int kvnDbPolymeshDialog::showModal(std::shared_ptr<kvnDbPolymeshGridModel> model, Refresh refresh)
{
  IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
  kvnDbPolymeshDialog dialog(app ? reinterpret_cast<QWidget*>(app->mainWindow()) : nullptr);
  dialog.m_refresh = std::move(refresh);
  dialog.setModel(std::move(model));
  kvnRunModalDialog(&dialog);
  return dialog.m_result;
}

void kvnDbPolymeshDialog::refresh()
{
  if (m_refresh)
    setModel(m_refresh());
}

void kvnDbPolymeshDialog::openEditors()
{
  if (!m_model)
    return;
  for (int row = 0; row < m_model->rowCount(); ++row)
    m_table->openPersistentEditor(m_model->index(row, kvnDbPolymeshGridModel::kVisibilityColumn));
}

std::vector<int> kvnDbPolymeshDialog::selectedRows() const
{
  std::vector<int> rows;
  if (!m_table->selectionModel())
    return rows;
  for (const QModelIndex& index : m_table->selectionModel()->selectedRows(0))
    rows.push_back(index.row());
  return rows;
}

bool kvnDbPolymeshDialog::runAction(const std::function<void(OdDbDatabase*, const std::vector<int>&)>& action)
{
  const std::vector<int> rows = selectedRows();
  if (rows.empty() || !m_model)
    return false;
  bool done = false;
  {
    kvnRenderSessionsSuspended suspended;
    try
    {
      const OdDbObjectId first = m_model->objectIdOf(rows.front());
      OdDbDatabase* db = first.database();
      if (!db)
        throw OdError(eNullObjectId);
      kvnTransactionScope transaction(db);
      action(db, rows);
      transaction.end();
      if (IkvnViewSystem* views = getViewSystem())
        views->refreshDatabaseViews(db);
      done = true;
    }
    catch (const OdError& error)
    {
      if (IkvnConsole* console = getConsole())
        console->printLine(
          OdString::fromQString(tr("The polymesh manager could not finish: %1").arg(error.description().toQString())), 0);
    }
  }
  if (IkvnConsole* console = getConsole())
    console->runCommandNow(QString::fromLatin1(kvnCmdPurgeEmptyBlocks), false, nullptr);
  return done;
}

bool kvnDbPolymeshDialog::explodeSelected()
{
  return runAction([this](OdDbDatabase* db, const std::vector<int>& rows) { explode(db, rows); });
}

void kvnDbPolymeshDialog::explode(OdDbDatabase* db, const std::vector<int>& rows)
{
  OdDbStub* byBlock = db->byBlockMaterialId();
  std::vector<kvnDbPolyMeshPtr> results;
  if (rows.size() == 1)
  {
    kvnDbPolyMeshPtr mesh = meshOf(m_model->objectIdOf(rows[0]));
    results = placedParts(*mesh, byBlock);
    mesh->upgradeOpen();
    mesh->erase();
    finish(results);
  }
  else
  {
    std::vector<kvnDbPolyMeshPtr> all;
    for (int row : rows)
    {
      kvnDbPolyMeshPtr mesh = meshOf(m_model->objectIdOf(row));
      const std::vector<kvnDbPolyMeshPtr> merged = placedParts(*mesh, byBlock);
      all.insert(all.end(), merged.begin(), merged.end());
      mesh->upgradeOpen();
      mesh->erase();
    }
    std::unordered_map<OdDbStub*, size_t> groupOf;
    std::vector<std::vector<kvnDbPolyMeshPtr>> groups;
    for (const kvnDbPolyMeshPtr& mesh : all)
    {
      if (mesh->getFaces().isEmpty())
        throw OdError_InvalidIndex();
      const auto at = groupOf.emplace(mesh->getFaces()[0].materialId(), groups.size());
      if (at.second)
        groups.emplace_back();
      groups[at.first->second].push_back(mesh);
    }
    results.resize(groups.size());
    kvnParallelFor(0, int(groups.size()), [&](int g) {
      results[g] = kvn::polymesh::algorithm::mergePolyMeshes(groups[g]);
    }, 2);
    finish(results);
  }
  OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  for (const kvnDbPolyMeshPtr& mesh : results)
    space->appendOdDbEntity(mesh);
  // The table follows only once the drawing has changed.
  for (int row = 0; row < m_model->rowCount(); ++row)
    m_table->closePersistentEditor(m_model->index(row, kvnDbPolymeshGridModel::kVisibilityColumn));
  std::vector<int> sorted = rows;
  std::sort(sorted.begin(), sorted.end());
  for (auto it = sorted.rbegin(); it != sorted.rend(); ++it)
    m_model->removeRows(*it, 1);
  kvnDbPolymeshItems added;
  for (const kvnDbPolyMeshPtr& mesh : results)
    added.push_back(kvnDbPolymeshGridModel::makeRow(mesh));
  m_model->appendRows(added);
  openEditors();
}

bool kvnDbPolymeshDialog::convertSelected()
{
  return runAction([this](OdDbDatabase*, const std::vector<int>& rows) {
    for (int row : rows)
    {
      kvnDbPolyMeshPtr mesh = meshOf(m_model->objectIdOf(row));
      convertToSubDMesh(*mesh);
    }
  });
}

} // namespace ui
} // namespace kvn

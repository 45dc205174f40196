// The IFC project instances of a drawing and its default IFC project.
#include "kvnBimKit.h"
#include "kvnSafeRemoval.h"

#include "kvnBimVisibilityConfs.h"
#include "kvnDbIfcProjectInstance.h"

#include "IkvnProjectManager.h"
#include "kvnReadableFile.h"

#include "OdDbDictionary.h"
#include "OdError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace
{
// SHA-256 of the file's content, read through the device; an empty array tells the caller that the
// file could not be opened or read.
QByteArray digest(const QString& path)
{
  QFile file(path);
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
    return QByteArray();
  return hash.result();
}

bool sameContent(const QString& a, const QString& b)
{
  // Files of different size cannot match, so neither has to be read.
  if (QFileInfo(a).size() != QFileInfo(b).size())
    return false;
  const QByteArray da = digest(a);
  // The test for empty matters: two unreadable files would both give an empty digest and pass as
  // equal.
  return !da.isEmpty() && da == digest(b);
}

// Where the file lands in the IFC folder: a file of the same name and content
// is used as it is; under another content the first free "<base>_<n>.<suffix>".
// copied tells whether this call made the file.
QString placeInFolder(const QString& source, const QString& root, const QString& folder, QString& relative,
                      bool& copied)
{
  copied = false;
  const QFileInfo info(source);
  const QString suffix = info.completeSuffix();
  // With "a.ifc" and "a_1.ifc" taken by other content, the third round copies to "a_2.ifc". Had
  // "a_1.ifc" the same content as the source, the second round would return it without copying.
  for (int n = 0;; ++n)
  {
    // baseName ends at the first dot and completeSuffix holds the rest, so the number goes before
    // the first dot: "house.v2.ifc" becomes "house_1.v2.ifc".
    const QString base = n == 0 ? info.baseName() : info.baseName() + QLatin1Char('_') + QString::number(n);
    relative = folder + QDir::separator() + base + QLatin1Char('.') + suffix;
    const QString absolute = root + relative;
    if (QFileInfo::exists(absolute))
    {
      if (sameContent(source, absolute))
        return absolute;
      continue;
    }
    if (!QFile::copy(source, absolute))
      return QString();
    copied = true;
    return absolute;
  }
}
} // namespace

const char* kvnBimKit::defaultTemplatePath() { return ":/data/bim_module/Default_4.3_m.ifc"; }

// Links an IFC file to the drawing under the key uuid; an empty uuid is filled with a new key for
// the caller. A null result means refusal, with the reason in m_refusal.
OdSmartPtr<kvnDbIfcProjectInstance> kvnBimKit::addIfcProjectInstance(OdDbDatabase* pDb, const OdString& ifcFilePath,
                                                                      OdString& uuid)
{
  m_refusal.clear();
  const auto refuse = [this](const QString& why) {
    m_refusal = why;
    return kvnDbIfcProjectInstancePtr();
  };
  if (!pDb)
    return refuse(QStringLiteral("there is no drawing to link it to"));
  const QString source = ifcFilePath.toQString();
  IkvnProjectManager* projects = kvnFindService<IkvnProjectManager>();
  const QString root = projects ? projects->projectPathForKind(0, pDb, true) : QString();
  const QString folder = projects ? projects->projectPathForKind(9, pDb, false) : QString();
  // Without a project there is no IFC folder to link from.
  if (root.isEmpty() || folder.isEmpty())
    return refuse(QStringLiteral("the drawing has no project to link it from"));
  QString unreadable;
  if (!kvnIsReadableFile(source, &unreadable))
    return refuse(unreadable);
  const OdDbObjectId dictId = getIfcProjectInstancesDictId(pDb);
  // Checked before the file is placed, so a refusal up to here leaves no copied file and no
  // dictionary entry behind.
  if (!dictId.isValid() || dictId.isErased() || !makeIfcMaterialIds(pDb))
    return refuse(QStringLiteral("the drawing's IFC projects cannot be changed"));
  OdDbDictionaryPtr pDict = dictId.safeOpenObject(OdDb::kForWrite);
  if (!uuid.isEmpty() && pDict->has(uuid))
    return refuse(QStringLiteral("a project of that key is linked already"));
  if (uuid.isEmpty())
    do
      uuid = OdString::fromQString(QUuid::createUuid().toString());
    while (pDict->has(uuid));

  QString relative;
  bool copied = false;
  const QString absolute = placeInFolder(source, root, folder, relative, copied);
  if (absolute.isEmpty())
    return refuse(QStringLiteral("it cannot be copied into the project's folder %1").arg(folder));
  // What this call added goes again when a later step fails.
  auto undo = [&](const OdDbObjectId& entry) {
    if (!entry.isNull())
    {
      // The entry leaves the dictionary before its object is erased, so the key does not keep
      // pointing at an erased object.
      pDict->remove(uuid);
      OdDbObjectPtr pObj = entry.openObject(OdDb::kForWrite);
      if (!pObj.isNull())
        pObj->erase();
    }
    // A file that was already in the folder stays: another linked project may be using it.
    if (copied)
      kvnRemoveFile(absolute);
  };
  kvnDbIfcProjectInstancePtr pInstance = kvnDbIfcProjectInstance::createObject();
  pInstance->setUuid(uuid);
  // The path is stored without the project root in front, as placeInFolder built it from the
  // folder.
  pInstance->setFilepath(OdString::fromQString(relative));
  const OdDbObjectId id = pDict->setAt(uuid, pInstance);
  if (!id.isValid())
  {
    undo(OdDbObjectId());
    return refuse(QStringLiteral("the drawing's IFC projects cannot be changed"));
  }
  if (!pInstance->updateModel(true, pDb))
  {
    const QString why = pInstance->updateError();
    // The error text is fetched while the instance is still open; then the pointer is released,
    // because undo opens the same object for writing to erase it.
    pInstance.release();
    undo(id);
    return refuse(why.isEmpty() ? QStringLiteral("it cannot be read") : why);
  }
  // From here on nothing is undone, so the instance is listed and shown only once its model has
  // been read.
  addIfcProjectInstanceHelper(pInstance);
  const QString name = getTrIfcVisibilityOnlyPrefix().toQString() + QFileInfo(source).baseName();
  pInstance->saveCurrentVisibilityAs(name.toStdWString(), true);
  m_confs->appendInstanceConfiguration(name);
  return pInstance;
}

void kvnBimKit::addIfcProjectInstanceHelper(kvnDbIfcProjectInstance* instance)
{
  // selectionChanged searches the instances recorded here to find the one a selected object
  // belongs to.
  m_instanceIds.append(instance->objectId());
  if (m_dock)
    m_dock->showProjectInstance(instance);
}

// False means that the drawing has no project folder, which is no error. A failed copy or link
// throws instead, and the caller's step reports it.
bool kvnBimKit::createDefaultIfcProject(OdDbDatabase* pDb, const OdString& key)
{
  IkvnProjectManager* projects = kvnFindService<IkvnProjectManager>();
  const QString folder = projects ? projects->projectPathForKind(9, pDb, true) : QString();
  if (folder.isEmpty())
    return false;
  const QFileInfo templ(QString::fromLatin1(defaultTemplatePath()));
  // "Default_4.3_m.ifc" splits into "Default_4" and "3_m.ifc" and is joined again to the same
  // name.
  const QString target = folder + QDir::separator() + templ.baseName() + QLatin1Char('.') + templ.completeSuffix();
  // A file already there is kept as it is, so several drawings of one project can share it.
  if (!QFileInfo::exists(target))
  {
    if (!QFile::copy(templ.filePath(), target))
      throw OdError(eInvalidInput);
    // The resource's copy is read only.
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
  }
  // A copy, because addIfcProjectInstance takes the key by reference and may write to it.
  OdString uuid = key;
  kvnDbIfcProjectInstancePtr pInstance = addIfcProjectInstance(pDb, OdString::fromQString(target), uuid);
  if (pInstance.isNull())
    throw OdError(eInvalidInput);
  pInstance->setIfcVersion(kvn::ifc::kIfc4x3);
  return true;
}

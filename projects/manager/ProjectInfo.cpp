/*
 * Ties a project's files manager to its information record, held in memory as a QJsonModel and on
 * disk in the working folder. Reads convert the model to JSON and look up a top-level key;
 * setValue rebuilds the model, saves the file and passes Name and Description on to the BIM
 * module. The OdString and OdVariant methods are conversions around the Qt ones. Projects are made
 * through open(), since the constructor reads nothing.
 */
#include "ProjectInfo.h"

#include "kvnProjectInfo.h"
#include "kvnProjectTemplates.h"

#include "IkvnProjectManager.h"
#include "kvnConversions.h"
#include "kvnIBimModule.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

ProjectInfo::ProjectInfo(std::unique_ptr<ProjectFilesManager> files) : m_files(std::move(files))
{
  // A new project path reloads the record. No error string is passed, so a refused record ends up
  // in the log.
  connect(m_files.get(), &ProjectFilesManager::onProjectPathChanged, this, [this]() { load(); });
}

ProjectInfo::~ProjectInfo() = default;

std::unique_ptr<ProjectInfo> ProjectInfo::open(std::unique_ptr<ProjectFilesManager> files, QString* error)
{
  std::unique_ptr<ProjectInfo> project(new ProjectInfo(std::move(files)));
  if (QFileInfo::exists(project->infoPath()))
  {
    if (!project->load(error))
      return nullptr;
    project->prepareTemplates();
    return project;
  }
  // Each setValue writes the whole record, so the file appears with the first default. The name
  // and description also go to the BIM module, which load() does not do.
  project->setValue(QStringLiteral("Name"), tr("New Project"));
  project->setValue(QStringLiteral("Description"), tr("New Project Template"));
  for (const char* key : {"Scope", "Purpose", "IntendedUse"})
    project->setValue(QLatin1String(key), QString());
  project->prepareTemplates();
  return project;
}

void ProjectInfo::prepareTemplates()
{
  kvnProjectTemplates::prepareTemplates(m_files.get());
}

bool ProjectInfo::applyTemplateToDrawing(const QString& path, QString* error)
{
  // insideWorkingFolder gives an empty string for a path it does not accept, and the template code
  // is then not called.
  const QString drawing = m_files->insideWorkingFolder(path);
  if (drawing.isEmpty())
  {
    if (error)
      *error = QStringLiteral("refused the project drawing \"%1\"").arg(path);
    return false;
  }
  return kvnProjectTemplates::applyTemplate(m_files->rootPath() + QStringLiteral("/Templates/default.dwt"), drawing,
                                            true, error);
}

bool ProjectInfo::drawingMatchesTemplate(const QString& fileName, QString* error)
{
  const QString drawing = m_files->insideWorkingFolder(QStringLiteral("Models/") + fileName);
  if (drawing.isEmpty())
    return false;
  return kvnProjectTemplates::drawingMatchesTemplate(m_files->rootPath() + QStringLiteral("/Templates/default.dwt"),
                                                     drawing, error);
}

QString ProjectInfo::infoPath() const
{
  return QDir(m_files->rootPath()).filePath(infoFileName());
}

QVariant ProjectInfo::value(const QString& key) const
{
  const QJsonObject info = json();
  const auto it = info.constFind(key);
  // An absent key gives an invalid QVariant. odValue uses that to return an empty OdVariant, while
  // text() turns it into an empty string.
  return it == info.constEnd() ? QVariant() : it.value().toVariant();
}

// Goes through the whole JSON object so that the other keys stay. Reloading resets the model, so
// model indexes held from before are no longer valid.
void ProjectInfo::setValue(const QString& key, const QVariant& value)
{
  if (key.isEmpty())
    return;
  QJsonObject info = json();
  info.insert(key, projectInfoValueFromVariant(value));
  m_model.loadJson(QJsonDocument(info).toJson(QJsonDocument::Compact));
  QString error;
  // A failed save is logged, not returned: the model keeps the new value and the echo still goes
  // out.
  if (!save(&error))
    qWarning().noquote() << error;
  echoToBimModule(key, value);
}

// Does nothing without a BIM module and a project manager. The long name is passed on only when
// the module has a project id; the description does not need one.
void ProjectInfo::echoToBimModule(const QString& key, const QVariant& value) const
{
  const bool isName = key == QLatin1String("Name");
  if (!isName && key != QLatin1String("Description"))
    return;
  IkvnBimModule* bim = getBimModule();
  if (!bim || !getProjectManager())
    return;
  const OdString text = OdString::fromQString(value.toString());
  if (!isName)
    bim->updateProjectDescription(text, false);
  else if (!bim->getBimProjectId(nullptr).isNull())
    bim->updateProjectLongName(text, false);
}

bool ProjectInfo::load(QString* error)
{
  // The record's own reader: a nesting limit, and text that is not a JSON object refused.
  QJsonObject info;
  QString reason;
  // No file is not an error: the record in memory stays as it is and the call succeeds.
  if (!QFileInfo::exists(infoPath()))
    return true;
  // Read into a local object first, so the model is untouched until the file has been accepted.
  if (!loadProjectInfoFile(infoPath(), &info, &reason))
  {
    reason = QStringLiteral("the project information is refused: %1").arg(reason);
    if (error)
      *error = reason;
    else
      qWarning().noquote() << reason;
    return false;
  }
  m_model.loadJson(QJsonDocument(info).toJson(QJsonDocument::Compact));
  return true;
}

bool ProjectInfo::save(QString* error) const
{
  return saveProjectInfoFile(infoPath(), json(), error);
}

void ProjectInfo::setValue(const OdString& key, const OdVariant& value)
{
  setValue(key.toQString(), kvnToQVariant(value));
}

OdVariant ProjectInfo::odValue(const OdString& key) const
{
  const QVariant found = value(key.toQString());
  return found.isValid() ? kvnToOdVariant(found) : OdVariant();
}

OdString ProjectInfo::text(const char* key) const
{
  return OdString::fromQString(value(QLatin1String(key)).toString());
}

// A missing "Editors" key, or one that is not an array, gives an empty list, and firstEditor then
// an empty string.
OdArray<OdString> ProjectInfo::editors() const
{
  OdArray<OdString> result;
  for (const QJsonValue& editor : json().value(QStringLiteral("Editors")).toArray())
    result.append(OdString::fromQString(editor.toVariant().toString()));
  return result;
}

OdString ProjectInfo::firstEditor() const
{
  const OdArray<OdString> all = editors();
  return all.isEmpty() ? OdString() : all[0];
}

#ifndef PROJECT_INFO_H
#define PROJECT_INFO_H

// The current project: its file, its working folder (the files manager) and
// its information record, a JSON tree kept in "ProjectInfo.json" at the top
// of the working folder. "Name" and "Description" reach the BIM module.
#include "ProjectFilesManager.h"
#include "QJsonModel.h"

#include "OdArray.h"
#include "OdString.h"
#include "OdVariant.h"

#include <QJsonObject>
#include <QObject>
#include <QVariant>

#include <memory>

class ProjectInfo : public QObject
{
  Q_OBJECT

public:
  static QString infoFileName() { return QStringLiteral("ProjectInfo.json"); }
  // A project over the working folder; its record is read, or made with the
  // five defaults when there is none. Null with the reason for a broken record.
  static std::unique_ptr<ProjectInfo> open(std::unique_ptr<ProjectFilesManager> files, QString* error);
  ~ProjectInfo() override;

  ProjectFilesManager* filesManager() const { return m_files.get(); }
  QJsonModel& model() { return m_model; }
  QJsonObject json() const { return m_model.json().object(); }
  QVariant value(const QString& key) const;
  // Sets one top-level key (the others stay) and writes the record.
  void setValue(const QString& key, const QVariant& value);
  // Reads the record again; the record in memory stays when it is refused.
  bool load(QString* error = nullptr);
  bool save(QString* error = nullptr) const;

  void setName(const OdString& text) { setValue(QStringLiteral("Name"), text.toQString()); }
  void setDescription(const OdString& text) { setValue(QStringLiteral("Description"), text.toQString()); }
  void setScope(const OdString& text) { setValue(QStringLiteral("Scope"), text.toQString()); }
  void setPurpose(const OdString& text) { setValue(QStringLiteral("Purpose"), text.toQString()); }
  void setIntendedUse(const OdString& text) { setValue(QStringLiteral("IntendedUse"), text.toQString()); }
  void setValue(const OdString& key, const OdVariant& value);
  OdVariant odValue(const OdString& key) const;
  OdString name() const { return text("Name"); }
  OdString description() const { return text("Description"); }
  OdString scope() const { return text("Scope"); }
  OdString purpose() const { return text("Purpose"); }
  OdString intendedUse() const { return text("IntendedUse"); }
  OdString revision() const { return text("Revision"); }
  OdArray<OdString> editors() const;
  OdString firstEditor() const;

  // The five template files in the user templates folder and in the
  // project's "/Templates" (run at the end of every construction).
  void prepareTemplates();
  // Reconciles a drawing of the project (relative to the working folder) with
  // "Templates/default.dwt"; false with the reason when either cannot be read.
  bool applyTemplateToDrawing(const QString& path, QString* error = nullptr);
  // Whether a drawing of "Models" has the template's symbol names; neither file changes.
  bool drawingMatchesTemplate(const QString& fileName, QString* error = nullptr);

  OdString projectFile;

private:
  explicit ProjectInfo(std::unique_ptr<ProjectFilesManager> files);
  QString infoPath() const;
  OdString text(const char* key) const;
  void echoToBimModule(const QString& key, const QVariant& value) const;

  std::unique_ptr<ProjectFilesManager> m_files;
  QJsonModel m_model;
};

#endif

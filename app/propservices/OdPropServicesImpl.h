#ifndef OD_PROP_SERVICES_IMPL_H
#define OD_PROP_SERVICES_IMPL_H

// The program's property services object (see OdPropServices.h for the
// interface): registered once per process in the system registry under
// "OdPropServices" and attached to the command context class as its protocol
// extension. It keeps the source-factory table, the pattern cache and the
// installed value-converter registry.
//
// The property dialogs are kept here by id (the dialog table and the stack of
// top-level dialogs); their widgets are built by the installed dialog work
// (OdqIPropDialogWork.h). Without it every dialog operation answers as for a
// dialog that does not exist.
#include "OdPropServices.h"
#include "OdqIPropDialogWork.h"

#include "OdqXmlUtils.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdarg>

#include <memory>
#include <vector>

class OdqDxfDataCursor;

class OdPropServicesImpl : public OdPropServices
{
public:
  ODRX_DECLARE_MEMBERS(OdPropServicesImpl);

  typedef std::shared_ptr<OdqXmlUtils> PatternPtr;

  std::vector<OdPropBasePtr> createSources(const OdDbObjectId& id, const OdString& className) override;

  OdString& createDialog(OdString& id, const OdString& title, QLayout* parentLayout, QWidget* parentWidget) override;
  bool beginLayoutGroup(const OdString& id) override;
  bool endLayoutGroup(const OdString& id) override;
  bool addSourceToDialog(const OdString& id, OdPropSource* source, const OdString& basePath, const OdString& rootName,
                         const OdChar* layoutOptions, OdChar separator) override;
  bool setSourceLayout(const OdString& id, OdPropSource* source, const OdChar* layoutOptions, OdChar separator) override;
  bool setSourceFilter(const OdString& id, OdPropSource* source, const OdString& filterText, const OdString& filterName,
                       const OdString& filterPath) override;
  void setDialogButtons(const OdString& id, QDialogButtonBox::StandardButtons buttons) override;
  void setDialogKeysEnabled(const OdString& id, bool enabled) override;
  bool dialogKeysEnabled(const OdString& id) override;
  void setButtonHandler(const OdString& id, OdPropDialogButtonHandlerPtr handler) override;
  bool execDialog(const OdString& id) override;
  bool refreshSources(const OdString& id, OdPropSource* source, bool rebuildWidgets) override;
  bool clearSourceWidgets(const OdString& id, OdPropSource* source) override;
  bool closeDialog(const OdString& id) override;
  bool refreshFirstSource(const OdString& id, const void* selector, bool rebuildWidgets) override;
  int serviceMessageBox(const OdChar* caption, const OdChar* message, ...) override;

  OdDbHostAppServices* hostServices() override;
  bool isCommandLineInput(OdEdCommandContext* context) override;

  void registerSourceFactory(const OdString& className, OdPropSourceFactory factory, int position) override;
  void unregisterSourceFactory(const OdString& className, OdPropSourceFactory factory) override;

  OdString& getObjectPropertiesXml(OdString& result, const OdString& basePath, const OdDbObjectId& id,
                                   const OdStringArray& classNames) override;
  bool getPossibleValues(const OdDbObjectId& id, const OdStringArray& classNames, const OdString& path,
                         OdStringArray& values, OdStringArray& icons) override;
  OdString& setValueXmlProps(OdString& result, const OdDbObjectId& id, const OdStringArray& classNames,
                             const OdString& path, const OdString& value, const OdString& wantedCode,
                             OdPropSource::Action_t& action) override;

  IkvnValueConverterRegistry* valueConverters() override { return m_pConverters; }
  void setValueConverters(IkvnValueConverterRegistry* registry) override;
  QWidget* dialogWidget(const OdString& id) override;
  OdString& formatEntityColor(OdString& result, const OdCmEntityColor& color) override;
  OdString& formatColor(OdString& result, const OdCmColor& color) override;
  bool parseColor(OdRxObject* unused, const OdString& text, OdCmColor& color) override;
  OdString& formatLinetype(OdString& result, OdRxObject* db, const OdDbObjectId& linetypeId) override;
  bool parseLinetype(OdRxObject* db, const OdString& name, OdDbObjectId& linetypeId) override;
  OdString& formatLineweight(OdString& result, int lineweight, bool byIndex) override;
  bool parseLineweight(OdRxObject* db, const OdString& name, int& lineweight) override;
  OdString& formatTransparency(OdString& result, OdRxObject* db, const OdCmTransparency& transparency) override;
  bool parseTransparency(OdRxObject* db, const OdString& text, OdCmTransparency& transparency) override;

  // ---- Patterns
  // The parsed pattern of a class (user folders of "Vars/proppatternpaths"
  // first, then ":/prop-patterns"), or none. Outcomes are cached, also "none".
  PatternPtr findPattern(const QString& className);
  // The pattern folders in search order.
  QStringList patternFolders() const;
  // The page of a class: the source's page name, else the class name without
  // its library prefix in words, else "General".
  OdString& pageNameOfClass(OdString& result, const OdString& className, OdPropBase* source) const;
  static QString patternToDescription(const QString& basePath, const OdqXmlUtils& pattern, OdqDxfDataCursor& cursor);
  // True when the pattern holds the path; the value was then written, or error tells why not.
  static bool applyPatternValue(const OdqXmlUtils& pattern, OdqDxfDataCursor& cursor, const QString& path,
                                const QString& value, const QString& wantedCode, QString& error);

  // Lets go of the installed registry without telling it (its owner goes
  // down with the platform).
  void dropValueConverters() { m_pConverters = nullptr; }
  // Forgets every dialog record (the dialog widgets stay with their owners).
  void dropDialogs()
  {
    m_dialogs.clear();
    m_dialogIds.clear();
  }
  // Forgets the cached patterns (tests change the folders between cases).
  void clearPatternCache() { m_patterns.clear(); }
  // The factory table's names, also those whose lists became empty.
  QStringList factoryClassNames() const { return m_factories.keys(); }

  // The ids of the top-level dialogs, the current one last.
  QStringList dialogIdStack() const { return m_dialogIds; }
  int dialogCount() const { return m_dialogs.size(); }
  // The settings key of a dialog's geometry: "dlgs/" and its title without
  // the application's name, "/" and blanks, leading ":" and "-" dropped.
  static QString dialogSettingsKey(const QString& title);
  // The label texts of a message box's variable arguments.
  static QStringList messageLabels(va_list labels);

private:
  QMap<QString, std::vector<OdPropSourceFactory>> m_factories;
  QHash<QString, PatternPtr> m_patterns;
  OdqPropDialogDataPtr findDialog(const OdString& id) const;

  IkvnValueConverterRegistry* m_pConverters = nullptr;
  QString m_options;
  QMap<QString, OdqPropDialogDataPtr> m_dialogs;
  QStringList m_dialogIds;
};

// Creates the run-time classes "OdPropServices" and "OdPropServicesImpl",
// attaches the object to the command context class and puts it into the
// system registry. A second call does nothing. Needs the run time.
void registerPropServices();
// Removes it again (once; a second call does nothing). Reports nothing.
void unregisterPropServices();
// The registered object, or null.
OdPropServicesImpl* propServices();

#endif

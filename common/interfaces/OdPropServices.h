#ifndef OD_PROP_SERVICES_INTERFACE_H
#define OD_PROP_SERVICES_INTERFACE_H

// The property services: one process-wide object of the main program,
// found in the system registry under "OdPropServices" (getPropServices) and
// as the protocol extension "OdPropServices" of the command context class.
// Modules register property-source factories per class name (under both the
// "OdDb" and the "AcDb" spelling of standard classes); the palette asks for
// the description of a drawing object and hands edited values back; commands
// open property dialogs and ask for the texts of linetypes, lineweights,
// transparencies and colours.
//
// Class names handed to getObjectPropertiesXml, setValueXmlProps and
// getPossibleValues are the object's DXF subclass names, most derived first.
#include "OdPropSource.h"

#include "OdArray.h"
#include "OdCmColor.h"
#include "OdDbDatabase.h"
#include "OdDbDxfFiler.h"
#include "OdDbSubentPath.h"
#include "OdDbObject.h"
#include "OdDbObjectId.h"
#include "OdRxClass.h"
#include "OdRxDictionary.h"
#include "OdRxObject.h"
#include "OdRxSystemServices.h"
#include "OdString.h"

#include <QDialogButtonBox>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class OdDbHostAppServices;
class OdEdCommandContext;
class OdPropBase;
class IkvnValueConverterRegistry;
class QLayout;
class QWidget;

typedef OdSmartPtr<OdPropBase> OdPropBasePtr;
// Makes a new property source for one object, or none.
typedef OdPropBasePtr (*OdPropSourceFactory)();

// Told the role of every clicked button of a property dialog.
class OdPropDialogButtonHandler
{
public:
  virtual ~OdPropDialogButtonHandler() = default;
  virtual void onButtonClicked(QDialogButtonBox::ButtonRole role) = 0;
};
typedef std::shared_ptr<OdPropDialogButtonHandler> OdPropDialogButtonHandlerPtr;

class OdPropServices : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdPropServices);

  // Every factory of the class name in order, each new source bound to the object.
  virtual std::vector<OdPropBasePtr> createSources(const OdDbObjectId& id, const OdString& className) = 0;

  // ---- Property dialogs. A missing dialog answers the failure result and
  // changes nothing.
  virtual OdString& createDialog(OdString& id, const OdString& title, QLayout* parentLayout,
                                 QWidget* parentWidget) = 0;
  virtual bool beginLayoutGroup(const OdString& id) = 0;
  virtual bool endLayoutGroup(const OdString& id) = 0;
  virtual bool addSourceToDialog(const OdString& id, OdPropSource* source, const OdString& basePath,
                                 const OdString& rootName, const OdChar* layoutOptions, OdChar separator) = 0;
  virtual bool setSourceLayout(const OdString& id, OdPropSource* source, const OdChar* layoutOptions,
                               OdChar separator) = 0;
  virtual bool setSourceFilter(const OdString& id, OdPropSource* source, const OdString& filterText,
                               const OdString& filterName, const OdString& filterPath) = 0;
  virtual void setDialogButtons(const OdString& id, QDialogButtonBox::StandardButtons buttons) = 0;
  virtual void setDialogKeysEnabled(const OdString& id, bool enabled) = 0;
  virtual bool dialogKeysEnabled(const OdString& id) = 0;
  virtual void setButtonHandler(const OdString& id, OdPropDialogButtonHandlerPtr handler) = 0;
  void setDialogButtonAlgo(const OdString& id, OdPropDialogButtonHandlerPtr handler)
  {
    setButtonHandler(id, std::move(handler));
  }
  virtual bool execDialog(const OdString& id) = 0;
  // The source's pages (every source's when null) read their values again;
  // with rebuildWidgets a page shown as widgets is laid out anew.
  virtual bool refreshSources(const OdString& id, OdPropSource* source, bool rebuildWidgets) = 0;
  virtual bool clearSourceWidgets(const OdString& id, OdPropSource* source) = 0;
  virtual bool closeDialog(const OdString& id) = 0;
  // The same for the dialog's first source.
  virtual bool refreshFirstSource(const OdString& id, const void* selector, bool rebuildWidgets) = 0;
  // The same dialog operations under their longer names.
  OdString& createPropertyDialog(OdString& id, const OdString& title, QLayout* parentLayout, QWidget* parentWidget)
  {
    return createDialog(id, title, parentLayout, parentWidget);
  }
  bool addPropertySource(const OdString& id, OdPropSource* source, const OdString& basePath,
                         const OdString& rootName, const OdChar* layoutOptions, OdChar separator)
  {
    return addSourceToDialog(id, source, basePath, rootName, layoutOptions, separator);
  }
  bool refreshPropertyDialog(const OdString& id, OdPropSource* source, bool rebuildWidgets)
  {
    return refreshSources(id, source, rebuildWidgets);
  }
  bool removePropertyDialog(const OdString& id) { return closeDialog(id); }
  // Button labels follow the message, ending with a null pointer; the index
  // of the clicked button, -1 when none.
  virtual int serviceMessageBox(const OdChar* caption, const OdChar* message, ...) = 0;

  // ---- Services of the program
  // The application's drawing host services; null while it is being destroyed.
  virtual OdDbHostAppServices* hostServices() = 0;
  // Whether commands run in the context take their input from the command line.
  virtual bool isCommandLineInput(OdEdCommandContext* context) = 0;

  // ---- Source factories. A factory already listed is not added again; a
  // position from 0 below the list's length inserts there, any other appends.
  virtual void registerSourceFactory(const OdString& className, OdPropSourceFactory factory, int position) = 0;
  virtual void unregisterSourceFactory(const OdString& className, OdPropSourceFactory factory) = 0;
  // The same under their shorter names.
  void addSourceFactory(const OdString& className, OdPropSourceFactory factory, int position)
  {
    registerSourceFactory(className, factory, position);
  }
  void removeSourceFactory(const OdString& className, OdPropSourceFactory factory)
  {
    unregisterSourceFactory(className, factory);
  }

  // ---- Drawing objects
  // The description of one object in pages; empty for an empty base path or class list.
  virtual OdString& getObjectPropertiesXml(OdString& result, const OdString& basePath, const OdDbObjectId& id,
                                           const OdStringArray& classNames) = 0;
  virtual bool getPossibleValues(const OdDbObjectId& id, const OdStringArray& classNames, const OdString& path,
                                 OdStringArray& values, OdStringArray& icons) = 0;
  // Applies an edited value; the result is empty on success, else the message to show
  // (the reason a source gave with odPropSourceRefuses, when it gave one).
  virtual OdString& setValueXmlProps(OdString& result, const OdDbObjectId& id, const OdStringArray& classNames,
                                     const OdString& path, const OdString& value, const OdString& wantedCode,
                                     OdPropSource::Action_t& action) = 0;

  // ---- Value converters and value texts
  virtual IkvnValueConverterRegistry* valueConverters() = 0;
  // Installs the registry (none takes the services' converters out of the old one).
  virtual void setValueConverters(IkvnValueConverterRegistry* registry) = 0;
  virtual QWidget* dialogWidget(const OdString& id) = 0;
  virtual OdString& formatEntityColor(OdString& result, const OdCmEntityColor& color) = 0;
  virtual OdString& formatColor(OdString& result, const OdCmColor& color) = 0;
  // True when the text was understood; the colour is assigned in every case.
  virtual bool parseColor(OdRxObject* unused, const OdString& text, OdCmColor& color) = 0;
  virtual OdString& formatLinetype(OdString& result, OdRxObject* db, const OdDbObjectId& linetypeId) = 0;
  // The null id when the drawing has no linetype of the name; always true.
  virtual bool parseLinetype(OdRxObject* db, const OdString& name, OdDbObjectId& linetypeId) = 0;
  virtual OdString& formatLineweight(OdString& result, int lineweight, bool byIndex) = 0;
  // -100 when the name is no lineweight; always true.
  virtual bool parseLineweight(OdRxObject* db, const OdString& name, int& lineweight) = 0;
  virtual OdString& formatTransparency(OdString& result, OdRxObject* db, const OdCmTransparency& transparency) = 0;
  // The error value when the text is no transparency; always true.
  virtual bool parseTransparency(OdRxObject* db, const OdString& text, OdCmTransparency& transparency) = 0;
  // The value texts under the names the help lines use.
  OdString colorToText(const OdCmColor& color)
  {
    OdString text;
    return formatColor(text, color);
  }
  OdCmColor colorFromText(const OdString& text)
  {
    OdCmColor color;
    parseColor(nullptr, text, color);
    return color;
  }
  OdString lineweightToText(int lineweight, bool byIndex = false)
  {
    OdString text;
    return formatLineweight(text, lineweight, byIndex);
  }
  int lineweightFromName(OdRxObject* db, const OdString& name)
  {
    int lineweight = -100;
    parseLineweight(db, name, lineweight);
    return lineweight;
  }
  OdString transparencyToText(OdRxObject* db, const OdCmTransparency& transparency)
  {
    OdString text;
    return formatTransparency(text, db, transparency);
  }
  OdCmTransparency transparencyFromText(OdRxObject* db, const OdString& text)
  {
    OdCmTransparency transparency;
    parseTransparency(db, text, transparency);
    return transparency;
  }
  // The table managers' name: "ByLayer", "ByBlock", "ErrorValue" or the
  // percentage 100.5 - alpha * 100 / 255 (whole part) and "%".
  QString transparencyText(OdRxObject* db, const OdCmTransparency& transparency)
  {
    OdString text;
    return formatTransparency(text, db, transparency).toQString();
  }

protected:
  OdPropServices() = default;
};
typedef OdSmartPtr<OdPropServices> OdPropServicesPtr;

// The registered property services, or null. The registry keeps them alive.
inline OdPropServices* getPropServices()
{
  if (!odrxIsInitialized() || !OdPropServices::desc())
    return nullptr;
  OdRxObjectPtr object = odrxSysRegistry()->getAt(OD_T("OdPropServices"));
  if (object.isNull() || !object->isKindOf(OdPropServices::desc()))
    return nullptr;
  return static_cast<OdPropServices*>(object.get());
}

// The DXF subclass names of an object (its group 100 markers), most derived
// first: the class names the services take.
// A class of the system's own that writes no marker of its own comes first
// by its run-time name, so that its page sources are found.
inline OdStringArray odPropClassNames(const OdDbObjectId& id)
{
  OdStringArray names;
  for (OdResBufPtr item = oddbEntGet(id); !item.isNull(); item = item->next())
    if (item->restype() == 100)
      names.insert(names.begin(), item->getString());
  OdDbObjectPtr object = id.openObject();
  const OdString own = object.isNull() ? OdString() : object->isA()->name();
  bool listed = own.isEmpty() || own.toQString().startsWith(QLatin1String("OdDb"));
  for (const OdString& name : names)
    listed = listed || name == own;
  if (!listed)
    names.insert(names.begin(), own);
  return names;
}

// The text of a sub-entity path in an element's "SubEntPath", and the form
// the property system compares: the handles of the path's objects joined by
// ",", "_", the sub-entity type, "_", the index ("2A,1F_2_7"); the empty
// text for a path without objects.
inline QString odSubEntPathText(const OdDbFullSubentPath& path)
{
  const OdDbObjectIdArray& ids = path.objectIds();
  if (ids.isEmpty())
    return QString();
  QStringList handles;
  for (const OdDbObjectId& id : ids)
    handles.append(id.getHandle().ascii().toQString());
  return QStringLiteral("%1_%2_%3")
    .arg(handles.join(QLatin1Char(',')))
    .arg(int(path.subentId().type()))
    .arg(static_cast<qlonglong>(path.subentId().index()));
}

// Reads that text back with the handles of pDb; false (path untouched) for
// text of another form or a handle the drawing does not know. The empty text
// is the empty path.
inline bool odSubEntPathFromText(const QString& text, OdDbDatabase* pDb, OdDbFullSubentPath& path)
{
  if (text.isEmpty())
  {
    path = OdDbFullSubentPath();
    return true;
  }
  const QStringList parts = text.split(QLatin1Char('_'));
  if (parts.size() != 3 || !pDb)
    return false;
  bool okType = false, okIndex = false;
  const int type = parts[1].toInt(&okType);
  const qlonglong index = parts[2].toLongLong(&okIndex);
  if (!okType || !okIndex || type < 0)
    return false;
  OdDbObjectIdArray ids;
  for (const QString& part : parts[0].split(QLatin1Char(',')))
  {
    bool ok = false;
    const qulonglong handle = part.toULongLong(&ok, 16);
    if (!ok || handle == 0)
      return false;
    const OdDbObjectId id = pDb->getOdDbObjectId(OdDbHandle(static_cast<OdUInt64>(handle)));
    if (id.isNull())
      return false;
    ids.append(id);
  }
  OdDbFullSubentPath read(ids, OdDbSubentId(static_cast<OdDb::SubentType>(type), static_cast<OdGsMarker>(index)));
  // Only the one form the writer gives (upper-case digits, no signs or leading zeros).
  if (odSubEntPathText(read) != text)
    return false;
  path = read;
  return true;
}

// A property source that refuses a value says why: the text the edit's
// result then shows (and the console); always false, to end the edit with.
// odPropSourceRefusal takes the last reason given and clears it.
bool odPropSourceRefuses(const OdString& reason);
OdString odPropSourceRefusal();

#endif

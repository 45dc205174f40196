#ifndef EX_APP_SERVICES_H
#define EX_APP_SERVICES_H

// The application services bridge: platform code and modules written against
// ExAppServices run console commands, keep typed settings and find module
// files through it. It is the protocol extension "ExAppServices" of
// OdDbBaseHostAppServices and the system registry entry of that name while
// the platform runs (registerAppServices ... unregisterAppServices).
//
//   ExAppServicesPtr bridge = ExAppServices::cast(host);   // host services
//   bridge->writeSetting(OD_T("Grid\\Size"), 5003, OdVariant(OdInt16(12)));  // "24.1/Grid/Size" = "12"
#include "OdRxObject.h"
#include "OdString.h"
#include "OdVariant.h"

class QSettings;
class OdqServices;

class ExAppServices : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(ExAppServices);

  // Runs the command now through the console; the console's answer goes to
  // pResult when given.
  virtual void executeCommand(const OdString& command, bool echo = true, OdRxObject* pRxDb = nullptr,
                              OdVariant* pResult = nullptr) = 0;
  // Queues the command in the console.
  virtual void postponeCommand(const OdString& command, bool echo = false, OdRxObject* pRxDb = nullptr,
                               int timeStep = 0) = 0;
  // The setting "24.1/<name>" of a result-buffer type code (280, 290, 5001,
  // 5003, 5005, 5010) into value, as a variant of that kind. False, value
  // unchanged, for a missing setting or an unknown code; false with the
  // conversion's 0 for a number that does not convert.
  virtual bool readSetting(const OdString& name, int typeCode, OdVariant& value) = 0;
  // Stores the value's text form; an empty name or unknown code writes nothing.
  virtual void writeSetting(const OdString& name, int typeCode, const OdVariant& value) = 0;
  // The run-time module file of a name: fileName becomes the full path and
  // the answer is true when found; errorText is cleared.
  virtual bool findModuleFile(OdString& fileName, OdString* errorText = nullptr) = 0;
};
typedef OdSmartPtr<ExAppServices> ExAppServicesPtr;

class ExAppServicesImpl : public ExAppServices
{
public:
  ODRX_DECLARE_MEMBERS(ExAppServicesImpl);

  void executeCommand(const OdString& command, bool echo, OdRxObject* pRxDb, OdVariant* pResult) override;
  void postponeCommand(const OdString& command, bool echo, OdRxObject* pRxDb, int timeStep) override;
  bool readSetting(const OdString& name, int typeCode, OdVariant& value) override;
  void writeSetting(const OdString& name, int typeCode, const OdVariant& value) override;
  bool findModuleFile(OdString& fileName, OdString* errorText) override;

  // The settings key of a setting name: "\" becomes "/", "24.1" and, unless
  // the name begins with "/", a "/" in front.
  static QString settingsKey(const OdString& name);
  // The text form of a value of a type code; false for an unknown code.
  static bool settingText(int typeCode, const OdVariant& value, QString& text);
  // A text read back as a variant of the type code; false when it does not convert.
  static bool settingValue(int typeCode, const QString& text, OdVariant& value);

  // The services whose settings and module search the bridge uses.
  void setOwner(OdqServices* owner) { m_owner = owner; }
  OdqServices* owner() const { return m_owner; }

private:
  QSettings* settings() const;
  OdqServices* m_owner = nullptr;
};

// Creates the two run-time classes (OdError 314 when one exists already),
// attaches the bridge to OdDbBaseHostAppServices and puts it in the system
// registry. Once: a second call before unregisterAppServices does nothing.
void registerAppServices(OdqServices* owner);
// Undoes registerAppServices (OdError 255 when a class is gone meanwhile).
void unregisterAppServices();
bool isAppServicesRegistered();
// The bridge of the host services; null when it is not registered.
ExAppServicesPtr appServicesOf(OdRxObject* pHostServices);

#endif

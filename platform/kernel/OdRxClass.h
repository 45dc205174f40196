#ifndef OD_RX_CLASS_H
#define OD_RX_CLASS_H

// Class descriptions: name, parent, constructor, registration data, protocol
// extensions. Registered descriptions live in the class dictionary under their name.
#include "OdRxObject.h"
#include "OdRxObjectImpl.h"

class OdRxModule;

class OdRxClass : public OdRxObject
{
protected:
  OdRxClass();

public:
  ~OdRxClass() override;

  // Run-time class members (written out: this class has its own createObject).
  static OdRxClassPtr cast(const OdRxObject* pObject);
  static OdRxClass* g_pDesc;
  static OdRxClass* desc();
  OdRxClass* isA() const override;
  // The description itself for OdRxClass/OdRxObject; otherwise the extension of
  // pProtocolClass attached to this class or its nearest parent that has one.
  OdRxObject* queryX(const OdRxClass* pProtocolClass) const override;

  // Protocol extensions. addX returns the previous extension (null if none);
  // a null pProtocolObject removes it. The extension must be of pProtocolClass.
  virtual OdRxObjectPtr addX(const OdRxClass* pProtocolClass, OdRxObject* pProtocolObject);
  // Exactly this class's extension, no parents.
  virtual OdRxObjectPtr getX(const OdRxClass* pProtocolClass);
  // Removes this class's extension and returns it.
  virtual OdRxObjectPtr delX(const OdRxClass* pProtocolClass);

  // A new object through the constructor; null when the class has none.
  virtual OdRxObjectPtr create() const;
  OdRxObjectPtr createObject() const { return create(); }

  virtual const OdString appName() const;
  // The application name for a given save version, through the callback when there is one.
  OdString appName(int saveVer) const;
  virtual const OdString dxfName() const;
  virtual const OdString name() const;
  // The DWG version; maintVer receives the maintenance release.
  virtual int getClassVersion(int& maintVer) const;
  int dwgVersion() const;
  int maintVersion() const;
  virtual OdUInt32 proxyFlags() const;
  virtual OdUInt32 customFlags() const;
  virtual bool isDerivedFrom(const OdRxClass* pClass) const;
  virtual OdRxClass* myParent() const;
  // The module that was initialising when the class was registered (null for the run time's own).
  virtual OdRxModule* module() const;
  virtual OdPseudoConstructorType constructor() const;
  virtual void setConstructor(OdPseudoConstructorType pseudoConstructor);
  virtual AppNameChangeFuncPtr appNameCallbackPtr() const;
  AppNameChangeFuncPtr appNameCallback() const { return appNameCallbackPtr(); }
  virtual void setAppNameCallback(AppNameChangeFuncPtr callback);

private:
  friend class OdRxClassRegistry;
  struct Data;
  Data* m_pData;
};

// Creates a class description and registers it in the class dictionary.
// Throws OdError(eExtendedError) when a class of that name is registered already
// (nothing changes), eInvalidInput for an empty name, and eNotInitializedYet
// before odrxInitialize or when the parent is null (every class but OdRxObject has one).
OdRxClass* newOdRxClass(const OdString& className, OdRxClass* pParentClass,
                        OdPseudoConstructorType pseudoConstructor = nullptr, int dwgVer = 0,
                        int maintVer = 0, int nProxyFlags = 0,
                        const OdString& dxfName = OdString(), const OdString& appName = OdString(),
                        AppNameChangeFuncPtr fNameChangeFunc = nullptr, int nCustomFlags = 0);
// The same with the parent named; an unregistered parent name throws eNotInitializedYet.
OdRxClass* newOdRxClass(const OdString& className, const OdString& parentClassName,
                        OdPseudoConstructorType pseudoConstructor = nullptr, int dwgVer = 0,
                        int maintVer = 0, int nProxyFlags = 0,
                        const OdString& dxfName = OdString(), const OdString& appName = OdString(),
                        AppNameChangeFuncPtr fNameChangeFunc = nullptr, int nCustomFlags = 0);

// Removes a registered class from the class dictionary (its overrules go with it).
// Throws OdError(eNotInitializedYet) for a null or unregistered class.
void deleteOdRxClass(OdRxClass* pClass);

// The registered class of that name, or null.
OdRxClass* odrxGetClass(const OdString& className);

// Creates an object by class name. An unknown class name or a class without
// constructor gives null (the caller decides whether that is an error).
OdRxObjectPtr odrxCreateObject(const OdString& className);

#endif

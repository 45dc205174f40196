#ifndef IKVN_CUSTOMIZATION_H
#define IKVN_CUSTOMIZATION_H

// The customisation manager as modules outside the main program see it: the
// registry of special-control factories. The manager is the service
// "kvn.CustomManager"; cast it with qobject_cast<IkvnCustomization*>.
#include "OdSharedPtr.h"

#include <QList>
#include <QObject>
#include <QString>

class QDomElement;
class kvnMenuItemBase;
class IkvnCustomization;

// Builds special items (history menus, undo buttons ...) for elements it claims.
class kvnICustomItemControlFactory
{
public:
  struct Control
  {
    QString displayName;
    QString identifier;        // a macro identifier, or
    QString controlClassName;  // a "Control" attribute
  };

  // The special item for an element of the named group, or null.
  virtual OdSharedPtr<kvnMenuItemBase> createControl(IkvnCustomization* customization, const QString& groupName,
                                                     const QDomElement& element) = 0;
  virtual bool isToolbarControl(const QString& controlClassName) const = 0;
  virtual bool isMenuControl(const QString& macroId) const = 0;
  // Exactly one of identifier and control class name is set in each entry.
  virtual QList<Control> controls() const = 0;
  virtual ~kvnICustomItemControlFactory() = default;
};

class IkvnCustomization
{
public:
  virtual ~IkvnCustomization() = default;

  static constexpr const char* serviceId() { return "kvn.CustomManager"; }

  // Each factory once, in registration order; a factory's menu identifiers
  // get a macro in every loaded group that lacks one.
  virtual void registerControlFactory(kvnICustomItemControlFactory* factory) = 0;
  // The factory is not deleted; the macros made for it stay.
  virtual void unregisterControlFactory(kvnICustomItemControlFactory* factory) = 0;
  // The toolbar controls that registered factories declared.
  virtual QList<kvnICustomItemControlFactory::Control>& specialControls() = 0;
};

#define KVN_ICUSTOMIZATION_IID "kvn.ICustomization"
Q_DECLARE_INTERFACE(IkvnCustomization, KVN_ICUSTOMIZATION_IID)

#endif

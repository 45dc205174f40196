#ifndef KVN_SPECIAL_CONTROLS_H
#define KVN_SPECIAL_CONTROLS_H

// The default special-controls factory: the drawing history, open windows
// and registered commands menus, and the undo and redo buttons.
#include "IkvnCustomization.h"

class kvnDefaultSpecialControlsFactory : public kvnICustomItemControlFactory
{
public:
  // The one factory of the process, never deleted.
  static kvnDefaultSpecialControlsFactory* instance();

  OdSharedPtr<kvnMenuItemBase> createControl(IkvnCustomization* customization, const QString& groupName,
                                             const QDomElement& element) override;
  bool isToolbarControl(const QString& controlClassName) const override;
  bool isMenuControl(const QString& macroId) const override;
  QList<Control> controls() const override;
};

#endif

#ifndef KVN_SITE_BIM_PRODUCT_H
#define KVN_SITE_BIM_PRODUCT_H

// A site entity's BIM product part after its owner changed: an identity once
// given stays (a copy gets its own when it is read), name and description
// are the user's; with the BIM module the drawing's BIM site lists it and the
// project tree shows it under its visualisation name. False without the
// BIM module.
#include "OdString.h"

class OdDbObject;
class OdDbObjectId;
class kvnADbBimProduct;

bool kvnRegisterSiteBimProduct(kvnADbBimProduct& product, const OdDbObject& object, const OdDbObjectId& owner,
                               const OdString& visualizationName);

#endif
